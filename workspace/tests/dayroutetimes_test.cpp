#include "workspace/dayroutetimes.h"

#include <gtest/gtest.h>

#include "base/datetimetext.h"

namespace {

double Clock(const char* Text) {
  return StrToTimeDef(QString::fromLatin1(Text), TDateTime()).Value();
}
QString ClockOf(double TimeOfDay) { return FormatDateTime("hh:nn", TDateTime(TimeOfDay)); }
double Minutes(int Count) { return Count / 1440.0; }

TEST(DayRouteTimes, WindowStartsAtTheFirstAppointmentButLeavesRoomForAllBefore18) {
  const struct {
    const char* Name;
    QList<TDayRouteItem> Items;
    int Start;
  } Cases[] = {
      {"no appointments", {}, 64800},
      {"earliest start",
       {{Clock("10:00"), Clock("11:00")}, {Clock("08:30"), Clock("09:00")}},
       30600},
      {"too much work for the day",
       {{Clock("09:00"), Clock("13:00")},
        {Clock("13:00"), Clock("17:00")},
        {Clock("17:00"), Clock("21:00")}},
       64800 - 3 * 4 * 3600},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(DayRouteWindowStart(Case.Items), Case.Start) << Case.Name;
}

TEST(DayRouteTimes, StopsTakeTheirArrivalsAndLunchPushesAfternoonArrivalsByAnHour) {
  const QList<TDayRouteStop> Stops = {
      {"08.09.2016 08:10", true, Clock("07:00"), Minutes(30)},
      {"08.09.2016 11:45", true, Clock("07:00"), Minutes(30)},
      {"08.09.2016 12:30", true, Clock("07:00"), Minutes(45)},
      {"08.09.2016 23:10", true, Clock("07:00"), Minutes(30)},
  };
  const TDayRouteTimes Times = PlaceDayRouteStops(Stops, 43200, TDateTime());
  ASSERT_EQ(Times.Starts.size(), 4);
  EXPECT_EQ(ClockOf(Times.Starts[0]), "08:10");
  EXPECT_EQ(ClockOf(Times.Starts[1]), "11:45");
  EXPECT_EQ(ClockOf(Times.Starts[2]), "13:30");
  EXPECT_EQ(ClockOf(Times.Starts[3]), "23:10");
  EXPECT_EQ(ClockOf(Times.NextStart), "23:40");

  const TDayRouteTimes NoLunch = PlaceDayRouteStops(Stops, 0, TDateTime());
  EXPECT_EQ(ClockOf(NoLunch.Starts[2]), "12:30");
}

TEST(DayRouteTimes, StopsOnALaterDayFollowTheDayWithoutGapAndUnreadableArrivalsKeepTheItem) {
  const QList<TDayRouteStop> Stops = {
      {"08.09.2016 09:00", true, Clock("07:00"), Minutes(60)},
      {"09.09.2016 08:00", true, Clock("07:00"), Minutes(30)},
      {"08.09.2016 11:00", false, 0, 0},
      {"08.09.2016 --:--", true, Clock("14:15"), Minutes(20)},
  };
  const TDayRouteTimes Times = PlaceDayRouteStops(Stops, 0, TDateTime());
  ASSERT_EQ(Times.Starts.size(), 4);
  EXPECT_EQ(ClockOf(Times.Starts[0]), "09:00");
  EXPECT_EQ(ClockOf(Times.Starts[1]), "10:00");
  EXPECT_LT(Times.Starts[2], 0);
  EXPECT_EQ(ClockOf(Times.Starts[3]), "14:15");
  EXPECT_EQ(ClockOf(Times.NextStart), "14:35");
}

TEST(DayRouteTimes, ADayRouteIsShortUnderHalfAnHourAndTownProfileUnderOneAndAHalfKilometres) {
  EXPECT_TRUE(IsShortDayRoute(120));  // 20 minutes
  EXPECT_FALSE(IsShortDayRoute(180));
  EXPECT_FALSE(IsShortDayRoute(240));  // 40 minutes
  EXPECT_EQ(ShortDayRouteProfile(1200), 9);
  EXPECT_EQ(ShortDayRouteProfile(1500), 0);
}

TEST(DayRouteTimes, OnlyWaitsOverFifteenMinutesShowAndEndAtTheAppointment) {
  EXPECT_FALSE(ShowsWaitingTime(900));
  EXPECT_TRUE(ShowsWaitingTime(1200));
  const TWaitingTime Wait = WaitingTimeBefore(Clock("10:00"), 1200);
  EXPECT_EQ(ClockOf(Wait.Start), "09:40");
  EXPECT_EQ(ClockOf(Wait.End), "10:00");
  EXPECT_EQ(Wait.Text, "Wartezeit 09:40 - 10:00");
  EXPECT_EQ(WaitingTimeBefore(Clock("00:10"), 1800).Start, 0);
}

}  // namespace
