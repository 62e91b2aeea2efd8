// The period planning run: the delivered orders become an address order, sub-routes and then
// day routes over the period, one optimisation at a time. Every optimisation ends in a callback
// of the routing adapter; the step that follows it runs one timer tick later, so the window
// keeps answering while the run goes on.
#include <QMessageBox>
#include <QWebEngineView>

#include "base/datetimetext.h"
#include "planning/mapserverdata.h"
#include "sql/sqlfields.h"
#include "workspace/zeproutingform.h"

namespace {

constexpr int AddressOrderClass = 10;
constexpr int SubRouteClass = 10000;
constexpr int DayRouteClass = 100000;
constexpr int MaxStepStations = 60;
constexpr int MinAddressStations = 3;
constexpr int WindowStartField = 21;
constexpr int WindowEndField = 22;
// Stands for a failure of the run that the routing adapter has no number for; the result site
// must not read such a failure as a run without errors.
constexpr int RunFailedErrorNr = -1;

const char* const InvalidPeriodText =
    "Keine Routenoptimierung möglich! Prüfen Sie die Gültigkeit des angegebenen Zeitraums!";
const char* const OptimisationFailedText =
    "Die Routenoptimierung ist fehlgeschlagen! Ändern Sie evtl. die Stationliste und versuchen "
    "es dann noch einmal!";
const char* const PeriodTooShortText =
    "Der angegebene Zeitraum reicht nicht aus, um alle Aufträge zu optimieren!";

// The route options clamp an end before the start to a one-day period; such a period is
// refused here instead, before the options are read.
bool PeriodIsReversed(TMapServerData& Data) {
  Data.SetQueryData(4);
  if (Data.QueryData.isEmpty()) return false;
  const QStringList Fields = Data.GetQueryData(0).split(QStringLiteral("\r\n"));
  TDateTime From, Until;
  return Fields.size() > 1 && TryStrToDateTime(Fields[0], From) &&
         TryStrToDateTime(Fields[1], Until) && Until < From;
}

QString UnplannedCondition(int Workflow) {
  return QStringLiteral("(Route between %1 and %2)").arg(Workflow / 2).arg(DayRouteClass);
}

// Agreed appointments wait outside the working set until the run reaches their day.
QString WaitingAppointmentsCondition(TDateTime After, TDateTime Until) {
  return QStringLiteral(
             "(Route=-99) and (CDate(MID(ArrivalTime,1,10)) between CDate('%1') and CDate('%2'))")
      .arg(DateToStr(After + 1.0), DateToStr(Until));
}

// Whether an order of the loaded day can be served at all: one whose window, fitted to the
// working day, ends before it begins is left out by the optimiser.
bool HasServiceableStation(TMapServerData& Data) {
  const TStationList& Stations = *Data.StationList;
  for (int Index = 0; Index < Stations.Count(); ++Index) {
    const TStation* Station = Stations.GetStation(Index);
    bool HasStart = false, HasEnd = false;
    const int Start = Station->Field(WindowStartField).toInt(&HasStart);
    const int End = Station->Field(WindowEndField).toInt(&HasEnd);
    if (!HasStart || !HasEnd || Start <= End) return true;
  }
  return false;
}

// The orders still without a day route, named so that none is left out without a word.
QString UnplannedOrdersText(TMapServerData& Data) {
  if (!Data.SelectDBData(QStringLiteral("AuftragId"), UnplannedCondition(Data.WorkflowId),
                         QStringLiteral("AuftragId")))
    return {};
  QStringList Numbers;
  for (int Row = 1; Row <= SQLRecordCount(Data.Q); ++Row) Numbers << SQLFieldString(Data.Q, Row, 1);
  if (Numbers.isEmpty()) return {};
  return QString::fromUtf8("\n\nNicht eingeplante Aufträge: %1")
      .arg(Numbers.join(QStringLiteral(", ")));
}

}  // namespace

void TZEPRoutingForm::ProcessPeriodOptimization() {
  TMapServerData& Data = *MapServerData;
  ShowCalendar(false, false);
  MapView->DeleteAllStations();
  if (!Routing) {
    ShowStatus(QString::fromUtf8("Die Routenoptimierung ist nicht verfügbar."), 1);
    return;
  }
  Routing->DeleteRoute();
  const bool Reversed = PeriodIsReversed(Data);
  TakePeriodOrders();
  Data.TRouteNr = -1;
  Routing->SetStationsOptimizedValidDays(Data.ValidDays);
  if (Reversed || Data.SDate0 > Data.EDate0) {
    ErrorBox(QString::fromUtf8(InvalidPeriodText));
    WebBrowser1->back();
    return;
  }
  Data.SyncRouteTable(true, Data.WorkflowId / 2, TDateTime(0));
  Data.RoutingStepClass = AddressOrderClass;
  ShowStatus(QStringLiteral("Start der Routenoptimierung..."), 1);
  RunOptimizingStep();
}

void TZEPRoutingForm::TakePeriodOrders() {
  TMapServerData& Data = *MapServerData;
  TStationList& Stations = *Data.StationList;
  Data.SetQueryData(1);
  Data.QueryDataToStationList(0);
  if (Data.WorkflowId == 2) {
    if (!Stations.Start && !QueryIsEmpty(2)) Data.QueryDataToStationList(1);
    if (!Stations.Finish && !QueryIsEmpty(3)) Data.QueryDataToStationList(2);
  } else {
    while (Stations.Count() > MaxStepStations) Stations.Delete(Stations.Count() - 1);
  }
  GeocodePeriodOrders();
  Stations.SetRStart(Stations.Start.get());
  for (int QNr : {4, 5}) {
    Data.SetQueryData(QNr);
    Data.QueryDataToRouteOptions(QNr);
  }
}

// The sub-routes and day routes are loaded from the route table, so the orders must carry
// their positions before the first synchronisation: a run that skips the address order
// would otherwise optimise orders without a place. No questions are asked during a run.
void TZEPRoutingForm::GeocodePeriodOrders() {
  TStationList& Stations = *MapServerData->StationList;
  Geocoding->SetGeocodingUserRequest(false);
  if (!Stations.IsEmpty()) Geocoding->GeocodingStations(false);
  for (TStation* End : {Stations.Start.get(), Stations.Finish.get()})
    if (End) Geocoding->GeocodingStation(End, 0);
}

void TZEPRoutingForm::SetRunCallbacks(bool On) {
  if (!Routing) return;
  std::function<void()> Callback;
  if (On) Callback = [this] { AfterOptimizingStep(); };
  Routing->AfterStationsOptimizedExtProc = Callback;
  Routing->AfterListedProc = Callback;
}

void TZEPRoutingForm::RunOptimizingStep() {
  TMapServerData& Data = *MapServerData;
  SetRunCallbacks(true);
  MapView->DeleteAllStations();
  Routing->DeleteRoute();
  Data.PrepareOptimizing();

  if (Data.RoutingStepClass == AddressOrderClass) {
    Geocoding->SetGeocodingUserRequest(false);
    Geocoding->GeocodingStations(false);
    if (Data.StationList->StationCount() < MinAddressStations) {
      Data.SyncRouteTable(false, AddressOrderClass, TDateTime(0));
      if (Data.CalcModus == 0) {
        SetRunCallbacks(false);
        ReportRoutes(true, QStringLiteral(">0"));
        return;
      }
      Data.RoutingStepClass = SubRouteClass;
    }
  }

  if (Data.RoutingStepClass == DayRouteClass && Data.CDate > Data.EDate0) {
    SetRunCallbacks(false);
    WarningBox(QString::fromUtf8(PeriodTooShortText) + UnplannedOrdersText(Data));
    Data.SetRouteInDB(-1, Data.Filter);
    if (Routing->ErrorNr() == 0)
      ReportRoutes(false, QStringLiteral(">0"));
    else
      EndRunWithError(Routing->ErrorNr(), Routing->ErrorMsg());
    return;
  }

  const bool DayIsOpen = Data.CDate > Now() - 1.0 && Data.CDate <= Data.EDate0;
  if (Data.RoutingStepClass == DayRouteClass && DayIsOpen && !HasServiceableStation(Data)) {
    // Nothing fits into this day (or only an agreed appointment of a later day is left):
    // the next step looks at the next day instead of optimising a route without orders.
    // A run with nothing left to plan ends here, with what it planned.
    if (Data.WorkflowId == 2 && !PeriodWorkLeft()) {
      SetRunCallbacks(false);
      ReportRoutes(false, QStringLiteral(">0"));
      return;
    }
    Data.FirstOptStep = true;
    ScheduleStep(1);
    return;
  }
  if (Data.RoutingStepClass > 0 && DayIsOpen) {
    if (OptimizeCurrentStep()) return;
    Data.RoutingStepClass = 0;
    ShowStatus(QString::fromUtf8(OptimisationFailedText), 1);
    EndRunWithError(Routing->ErrorNr(), QString::fromUtf8(OptimisationFailedText));
    return;
  }
  ShowStatus(QString::fromUtf8(InvalidPeriodText), 1);
  EndRunWithError(Routing->ErrorNr(), QString::fromUtf8(InvalidPeriodText));
}

bool TZEPRoutingForm::OptimizeCurrentStep() {
  TMapServerData& Data = *MapServerData;
  Routing->SetRoutingStartTime(Data.CDate);
  return Routing->OptimizeStationSequenceExt(1, 0, 0, false, Data.FProfil, Data.TimeFactor);
}

void TZEPRoutingForm::EndRunWithError(int ENr, const QString& EMsg) {
  SetRunCallbacks(false);
  NavigateToResultSite(ENr != 0 ? ENr : RunFailedErrorNr, EMsg);
}

void TZEPRoutingForm::AfterOptimizingStep() {
  TMapServerData& Data = *MapServerData;
  if (Data.RoutingStepClass == DayRouteClass && Data.FirstOptStep) {
    Data.FirstOptStep = false;
    Data.StationList->SetRStart(Data.StationList->Start.get());
    ScheduleStep(2);
    return;
  }
  Data.FirstOptStep = Data.WorkflowId == 2 || Data.RoutingStepClass < DayRouteClass;
  if (Data.FirstOptStep) {
    ++Data.RouteNr;
    if (Data.TRouteNr >= 0) ++Data.TRouteNr;
  }
  if (Routing->ErrorNr() == 0) Data.SyncRouteTable(false, Data.RoutingStepClass, TDateTime(0));
  if (Data.WorkflowId == 4)
    FinishDayRouteStep();
  else
    FinishPeriodStep();
}

// A step of the stepwise run (workflow 4) plans one day route and reports it; the application
// then asks for the next day through its continue form.
void TZEPRoutingForm::FinishDayRouteStep() {
  TMapServerData& Data = *MapServerData;
  if (Routing->ErrorNr() != 0) {
    EndRunWithError(Routing->ErrorNr(), Routing->ErrorMsg());
  } else if (Data.FirstOptStep) {
    ScheduleStep(1);
  } else {
    SetRunCallbacks(false);
    Data.SetRouteInDB(1, UnplannedCondition(Data.WorkflowId));
    if (Routing->ErrorNr() == 0)
      ReportRoutes(false, QStringLiteral("=%1").arg(Data.RoutingStepClass + Data.RouteNr));
  }
}

void TZEPRoutingForm::FinishPeriodStep() {
  TMapServerData& Data = *MapServerData;
  const bool Failed = Routing->ErrorNr() != 0;
  if (!Failed && Data.RoutingStepClass > 0 && PeriodWorkLeft()) {
    ScheduleStep(1);
    return;
  }
  SetRunCallbacks(false);
  if (Data.RoutingStepClass < 1 || Failed)
    EndRunWithError(Routing->ErrorNr(), Routing->ErrorMsg());
  else
    ReportRoutes(false, QStringLiteral(">0"));
}

bool TZEPRoutingForm::PeriodWorkLeft() {
  TMapServerData& Data = *MapServerData;
  return Data.SelectDBDataCount(UnplannedCondition(Data.WorkflowId)) > 0 ||
         Data.SelectDBDataCount(WaitingAppointmentsCondition(Data.CDate, Data.EDate0)) > 0;
}

void TZEPRoutingForm::RunDeferredPlanningStep(int Step) {
  if (!Routing) return;
  TMapServerData& Data = *MapServerData;
  if (Step == 1) {
    RunOptimizingStep();
  } else if (!MapView->OptimizeStationList(false, Data.FProfil, Data.TimeFactor)) {
    Data.RoutingStepClass = 0;
    ShowStatus(QString::fromUtf8(OptimisationFailedText), 1);
    EndRunWithError(Routing->ErrorNr(), QString::fromUtf8(OptimisationFailedText));
  }
}

void TZEPRoutingForm::ErrorBox(const QString& Text) {
  if (ShowErrorBox)
    ShowErrorBox(Text);
  else
    QMessageBox::critical(this, windowTitle(), Text);
}

void TZEPRoutingForm::WarningBox(const QString& Text) {
  if (ShowWarningBox)
    ShowWarningBox(Text);
  else
    QMessageBox::warning(this, windowTitle(), Text);
}
