// Calendar columns in the route table and on the map, choosing a column and the utilisation
// footer.
#include <QCheckBox>

#include "workspace/tests/calendarfixture.h"

namespace {

using CalendarColumns = CalendarFixture;

// Order 1 sits in technician 11's column, orders 2 and 3 in technician 17's, and row 30 is a
// wait-list entry. Order 3 is then cut from the calendar, so the four rows leave four different
// values in the Route field.
TEST_F(CalendarColumns, EveryOrderCarriesItsColumnOrWhereItWaits) {
  Form->CheckBox[5]->setChecked(true);
  Form->PlannerWaitList1->show();
  ShowDay(
      {{1, "11", "07.09.2016 08:00"}, {2, "17", "07.09.2016 09:00"}, {3, "17", "07.09.2016 08:00"}},
      {"Q6R1=30~Wartend~D~95444~Bayreuth~Weg 30~1800~~~~~~~~~~0~"});
  Form->Planner1->SelectItemByUser(Form->FindItem(3), false);
  Form->CutAppointments();
  Form->ShowCalendarRoutes();
  const struct {
    int Number;
    const char* Route;
  } Cases[] = {{1, "0"}, {2, "2"}, {3, "928"}, {30, "99"}};
  // Each number is streamed with its check, so a failure names its order.
  for (const auto& Case : Cases)
    EXPECT_EQ(RowValue(Case.Number, "Route"), Case.Route) << Case.Number;
  // Markers are numbered per column in the order of their arrival.
  EXPECT_EQ(Calls("SetStationInMap").mid(Calls("SetStationInMap").size() - 2),
            (QStringList{"SetStationInMap(1,15,-1,1: 08:00 (ID: 1))",
                         "SetStationInMap(2,15,-1,1: 09:00 (ID: 2))"}));
  EXPECT_EQ(Form->Planner1->Header().Images.size(), 3);
}

// Clicking header 1 chooses technician 11's column. Its orders reach the map in time order: order
// 2 at 08:00 comes before order 1 at 10:00, although order 1 was delivered first.
TEST_F(CalendarColumns, AChosenColumnIsNumberedOnTheMapAndUnchosenByASecondClick) {
  ShowDay({{1, "11", "07.09.2016 10:00"},
           {2, "11", "07.09.2016 08:00"},
           {3, "12", "07.09.2016 08:00"}});
  // The log is cleared so that only the markers drawn by the click are compared.
  Host.Calls.Log.clear();
  Form->Planner1HeaderClick(1);
  EXPECT_EQ(Form->MapServerData->RouteNr, 1);
  EXPECT_EQ(Calls("SetStationInMap"), (QStringList{"SetStationInMap(2,15,931,1: 08:00 (ID: 2))",
                                                   "SetStationInMap(1,15,932,2: 10:00 (ID: 1))"}));
  EXPECT_EQ(RowValue(3, "Route"), "-1");  // other columns are not written
  EXPECT_TRUE(Form->MapView->CalculationProc);
  const TPositionProp* Chosen = Form->Planner1->PositionProps().Items(0);
  EXPECT_TRUE(Chosen->Use);
  EXPECT_EQ(Chosen->ColorActive.name(), "#ffffcc");
  // A second click on the same header unchooses the column. The route number goes back to 0, and
  // all three orders are drawn again with -1 in the third field, as before any choice.
  Host.Calls.Log.clear();
  Form->Planner1HeaderClick(1);
  EXPECT_EQ(Form->MapServerData->RouteNr, 0);
  EXPECT_FALSE(Form->MapView->CalculationProc);
  EXPECT_EQ(Calls("SetStationInMap").size(), 3);
  EXPECT_TRUE(Calls("SetStationInMap").contains("SetStationInMap(3,15,-1,1: 08:00 (ID: 3))"));
}

// Technician 11 has three stays of two hours plus one hour of driving, 7 hours in all, which is 87
// of eight hours. Technician 12's single stay and technician 17's appointment from 15:00 to 16:30
// each make 1:30, which is 18.
TEST_F(CalendarColumns, UtilisationAddsDrivingAndStayTimesPerColumn) {
  Host.Calls.DrivingDuration = 360;  // one hour
  ShowDay({{1, "11", "07.09.2016 08:00", "1", "7200"},
           {2, "11", "07.09.2016 10:00", "1", "7200"},
           {3, "11", "07.09.2016 13:00", "2", "7200"},
           {4, "12", "07.09.2016 08:00", "1", "5400"}},
          {"Q5R1=-1~Arzt~07.09.2016 15:00~07.09.2016 16:30~2~17~~"});
  Form->CheckBox[6]->click();
  // The utilisation pass runs column by column under Timer1. The test therefore waits until the
  // route is back at 0, the timer has stopped and all three footer entries exist.
  EXPECT_TRUE(WaitFor([&] {
    return Form->MapServerData->RouteNr == 0 && !Form->Timer1->isActive() &&
           Form->PFooterInfo.size() == 3;
  }));
  TPlanner& Grid = *Form->Planner1;
  EXPECT_TRUE(Grid.Footer().Visible);
  const struct {
    int Column;
    int Value;
    const char* Hint;
  } Cases[] = {{0, 87, "Gesamtzeitbedarf: 07:00 h (Fahrdauer: 3600 s)"},
               {1, 18, "Gesamtzeitbedarf: 01:30 h (Fahrdauer: 0 s)"},   // one station: no route
               {2, 18, "Gesamtzeitbedarf: 01:30 h (Fahrdauer: 0 s)"}};  // the appointment's length
  for (const auto& Case : Cases) {
    EXPECT_EQ(Grid.CompletionValue(Grid.FooterIndexOf(Case.Column)), Case.Value) << Case.Column;
    // Footer hints are addressed one higher than the column index.
    EXPECT_EQ(Form->Planner1FooterHint(Case.Column + 1), Case.Hint) << Case.Column;
  }
  // Only the first column has more than one station, so exactly one route is calculated.
  EXPECT_EQ(Calls("CalculateRoute"), QStringList{"CalculateRoute(0,0,0,75)"});
}

// With every route failing, the pass stops at the first column it tries. That column stays chosen,
// the timer stops and the status text names it.
TEST_F(CalendarColumns, AFailedRouteStopsThePassAtItsColumnAndSaysSo) {
  Host.Calls.RouteFails = true;
  ShowDay({{1, "11", "07.09.2016 08:00"}, {2, "11", "07.09.2016 10:00"}});
  Form->CheckBox[6]->click();
  EXPECT_EQ(Form->MapServerData->RouteNr, 1);
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_TRUE(Form->StatusText(1).contains("Spalte 1"));
}

// These settings change only the planner, so no DeleteAllStations call may appear in the log.
TEST_F(CalendarColumns, OptionsOutsideTheCalendarLeaveTheMapAlone) {
  Form->CheckBox[1]->click();
  Form->CheckBox[2]->click();
  Form->RadioGroup2Items->button(1)->click();
  EXPECT_TRUE(Calls("DeleteAllStations").isEmpty());
  EXPECT_EQ(Form->Planner1->Layer(), 1);
  EXPECT_EQ(Form->Planner1->PositionGap(), 48);
}

}  // namespace
