// The report lines of a planning run: single-step times, the lunch hour put back, and orders
// whose agreed day the plan would move.
#include "workspace/routereport.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// TDateTime day used as the plan's day in the settings below.
const TDateTime Monday = TDateTime::FromQDate(QDate(2031, 9, 8));

// One hour is added to arrivals at or after the break time (seconds after midnight) and before
// 23:00. 12:30 with a 12:00 break gives 13:30, 22:59 gives 23:59, and 23:10 stays. A break time of
// 0 changes nothing, and an empty arrival stays empty.
TEST(RouteReport, LunchHourIsPutBackFromTheBreakOnUntilEleven) {
  const struct {
    QString Arrival;
    int BreakTime;
    QString Reported;
  } Cases[] = {
      {"08.09.2031 12:30", 43200, "08.09.2031 13:30"},
      {"08.09.2031 11:45", 43200, "08.09.2031 11:45"},
      {"08.09.2031 23:10", 43200, "08.09.2031 23:10"},
      {"08.09.2031 22:59", 43200, "08.09.2031 23:59"},
      {"08.09.2031 09:15", 43200, "08.09.2031 09:15"},
      {"08.09.2031 12:30", 0, "08.09.2031 12:30"},
      {"08.09.2031 09:00", 32400, "08.09.2031 10:00"},  // a break at nine
      {"", 43200, ""},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(AfterLunchBreak(Case.Arrival, Case.BreakTime), Case.Reported)
        << Case.Arrival.toStdString() << " " << Case.BreakTime;
}

// In single-step mode the time comes from the third value: 11 is reported as 06:50 and 20 as
// 08:20, ninety minutes apart for nine steps. The day comes from the settings, and "(S)" marks the
// run.
TEST(RouteReport, SingleStepReportDatesOrdersFromTheAddressOrder) {
  const TReportSettings Single{true, Monday, 43200, "Huber, Max", "11"};
  const TRouteReport Report = BuildRouteReport({{1001, "", 11, ""}, {1002, "", 20, ""}}, Single);
  EXPECT_EQ(Report.Lines, (QStringList{"08.09.2031 06:50|1001|08.09.2031 Huber, Max (S)|11",
                                       "08.09.2031 08:20|1002|08.09.2031 Huber, Max (S)|11"}));
  // The single-step condition adds "Reihe>10" to the route filter; otherwise only the route filter
  // is used.
  EXPECT_EQ(ReportCondition(true, ">0"), "(Route>0) and (Reihe>10)");
  EXPECT_EQ(ReportCondition(false, "=100003"), "Route=100003");
}

// The wait time is added before the lunch hour. 11:30 plus 3600 seconds is 12:30, which the lunch
// hour moves to 13:30. 23:50 plus 20 minutes crosses into the next day.
TEST(RouteReport, WorkBeginsAfterTheWaitForTheWindowAndAfterLunch) {
  const TReportSettings Plan{false, Monday, 43200, "Huber, Max", "11"};
  const struct {
    QString Arrival;
    int WaitTime;
    QString Reported;
  } Cases[] = {
      {"08.09.2031 11:30", 3600, "08.09.2031 13:30"},  // waits into the lunch hour
      {"08.09.2031 09:10", 1200, "08.09.2031 09:30"},
      {"08.09.2031 23:50", 1200, "09.09.2031 00:10"},
      {"08.09.2031 09:10", 0, "08.09.2031 09:10"},
  };
  for (const auto& Case : Cases) {
    const TRouteReport Report =
        BuildRouteReport({{1001, Case.Arrival, 100100, "", Case.WaitTime}}, Plan);
    ASSERT_EQ(Report.Lines.size(), 1) << Case.Arrival.toStdString();
    EXPECT_EQ(Report.Lines.first().section('|', 0, 0), Case.Reported) << Case.Arrival.toStdString();
  }
}

// Order 1001 is reported at 13:10 on 09.09 but agreed for 08.09, so it becomes a conflict. Order
// 1002 stays on its agreed day. Order 1003 has no agreement. Order 1004 has no arrival and is
// listed as unreadable.
TEST(RouteReport, OrdersMovedOffTheirAgreedDayOrWithoutArrivalAreLeftOut) {
  const TReportSettings Plan{false, Monday, 43200, "Huber, Max", "11"};
  const TRouteReport Report =
      BuildRouteReport({{1001, "09.09.2031 12:10", 100100, "08.09.2031 09:00"},
                        {1002, "08.09.2031 12:10", 100200, "08.09.2031 13:00"},
                        {1003, "09.09.2031 08:00", 100300, ""},
                        {1004, "", 100400, ""}},
                       Plan);
  // The agreed day is compared with the reported time, after the lunch hour is put back.
  EXPECT_EQ(Report.Lines, (QStringList{"08.09.2031 13:10|1002|08.09.2031 Huber, Max|11",
                                       "09.09.2031 08:00|1003|09.09.2031 Huber, Max|11"}));
  ASSERT_EQ(Report.AgreedConflicts.size(), 1);
  // The warning names the order and its agreed time and says the order is left unchanged.
  EXPECT_EQ(AgreedAppointmentWarning(Report.AgreedConflicts.first()),
            QString::fromUtf8("Der Auftrag 1001 konnte nicht widerspruchsfrei zur vorliegenden "
                              "Terminvereinbarung (08.09.2031 09:00) berechnet werden und wird "
                              "nicht geändert. Bitte prüfen Sie diesen Auftrag gesondert!"));
  ASSERT_EQ(Report.Unreadable.size(), 1);
  EXPECT_EQ(Report.Unreadable.first().AuftragId, 1004);
}

}  // namespace
