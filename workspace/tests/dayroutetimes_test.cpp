/*
 * Checks the time arithmetic behind day routes: where the planning window starts, how
 * TDayRoutePlacer turns optimiser arrivals into appointment starts with a lunch shift and a
 * running NextStart, when a route counts as short and which profile it then gets, and which waits
 * become visible. Clock times are fractions of a day built from "hh:nn" text, while window starts
 * and break times are seconds of the day, e.g. 64800 for 18:00.
 */
#include "workspace/dayroutetimes.h"

#include <gtest/gtest.h>

#include "base/datetimetext.h"

namespace {

// Parses "hh:nn" into a fraction of a day; unparsable text yields the default TDateTime.
double Clock(const char* Text) {
  return StrToTimeDef(QString::fromLatin1(Text), TDateTime()).Value();
}
QString ClockOf(double TimeOfDay) { return FormatDateTime("hh:nn", TDateTime(TimeOfDay)); }
// Converts minutes to a fraction of a day, e.g. 30 / 1440 ≈ 0.0208.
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
  // The start is the earliest appointment, but no later than 18:00 minus the summed durations.
  // Three four-hour stops give 64800 - 43200 = 21600 (06:00), no stops give 18:00 itself, and
  // 08:30 gives 30600.
  for (const auto& Case : Cases)
    EXPECT_EQ(DayRouteWindowStart(Case.Items), Case.Start) << Case.Name;
}

TEST(DayRouteTimes, StopsTakeTheirArrivalsAndLunchPushesAfternoonArrivalsByAnHour) {
  const struct {
    const char* Arrival;
    int BreakTime;
    const char* Start;
  } Cases[] = {{"08.09.2016 08:10", 43200, "08:10"}, {"08.09.2016 11:45", 43200, "11:45"},
               {"08.09.2016 12:00", 43200, "13:00"}, {"08.09.2016 12:30", 43200, "13:30"},
               {"08.09.2016 23:10", 43200, "23:10"}, {"08.09.2016 12:30", 0, "12:30"}};
  // A break time of 43200 (noon) pushes arrivals from 12:00 onwards an hour later. 11:45 and the
  // late 23:10 keep their times, and a break time of 0 moves nothing.
  for (const auto& Case : Cases) {
    TDayRoutePlacer Placer("08.09.2016 08:00", Case.BreakTime, TDateTime());
    EXPECT_EQ(ClockOf(Placer.Place(Case.Arrival, Clock("07:00"), Minutes(30))), Case.Start)
        << Case.Arrival << " " << Case.BreakTime;
  }
}

TEST(DayRouteTimes, StopsOnALaterDayFollowTheDayWithoutGapAndUnreadableArrivalsKeepTheItem) {
  // A stop on a later day starts where the previous one ended: 09:00 plus 60 minutes gives 10:00.
  // An unreadable arrival keeps its own 14:15 yet still advances NextStart by its 20 minutes.
  TDayRoutePlacer Placer("08.09.2016 09:00", 0, TDateTime());
  EXPECT_EQ(ClockOf(Placer.Place("08.09.2016 09:00", Clock("07:00"), Minutes(60))), "09:00");
  EXPECT_EQ(ClockOf(Placer.Place("09.09.2016 08:00", Clock("07:00"), Minutes(30))), "10:00");
  EXPECT_EQ(ClockOf(Placer.Place("08.09.2016 --:--", Clock("14:15"), Minutes(20))), "14:15");
  EXPECT_EQ(ClockOf(Placer.NextStart.Value()), "14:35");
  // NextStart can be set directly, and the next later-day stop then takes it.
  Placer.NextStart = TDateTime(Clock("16:00"));
  EXPECT_EQ(ClockOf(Placer.Place("10.09.2016 08:00", Clock("07:00"), Minutes(30))), "16:00");
}

TEST(DayRouteTimes, AnUnreadableFirstArrivalMakesTodayTheDayOfTheRoute) {
  const TDateTime Today = StrToDateDef("08.09.2016", TDateTime());
  // An empty first arrival makes Today the route's day, so an 08.09 arrival keeps its time and a
  // 09.09 arrival follows at 10:20 + 30 = 10:50.
  TDayRoutePlacer Placer("", 0, Today);
  EXPECT_EQ(ClockOf(Placer.Place("08.09.2016 10:20", Clock("07:00"), Minutes(30))), "10:20");
  EXPECT_EQ(ClockOf(Placer.Place("09.09.2016 10:20", Clock("07:00"), Minutes(30))), "10:50");
}

TEST(DayRouteTimes, ADayRouteIsShortUnderHalfAnHourAndTownProfileUnderOneAndAHalfKilometres) {
  // 180, the half hour itself, is not short. The town profile 9 applies at 1200 but not at 1500.
  EXPECT_TRUE(IsShortDayRoute(120));  // 20 minutes
  EXPECT_FALSE(IsShortDayRoute(180));
  EXPECT_FALSE(IsShortDayRoute(240));  // 40 minutes
  EXPECT_EQ(ShortDayRouteProfile(1200), 9);
  EXPECT_EQ(ShortDayRouteProfile(1500), 0);
}

TEST(DayRouteTimes, OnlyWaitsOverFifteenMinutesShowAndEndAtTheAppointment) {
  // A wait of exactly 900 (fifteen minutes) stays hidden. 1200 runs from 20 minutes before the
  // appointment up to it, and a wait that would reach back past midnight starts at 0.
  EXPECT_FALSE(ShowsWaitingTime(900));
  EXPECT_TRUE(ShowsWaitingTime(1200));
  const TWaitingTime Wait = WaitingTimeBefore(Clock("10:00"), 1200);
  EXPECT_EQ(ClockOf(Wait.Start), "09:40");
  EXPECT_EQ(ClockOf(Wait.End), "10:00");
  EXPECT_EQ(Wait.Text, "Wartezeit 09:40 - 10:00");
  EXPECT_EQ(WaitingTimeBefore(Clock("00:10"), 1800).Start, 0);
}

}  // namespace
