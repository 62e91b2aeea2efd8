// Day routes of the calendar: a column is optimised, checked against its agreed appointments
// or calculated and drawn, from the column header's menu or the map's route commands. The
// optimised times move the column's appointments and are recorded as appointment changes.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "base/datetimetext.h"
#include "base/delphistr.h"
#include "planning/mapserverdata.h"
#include "widgets/planner.h"
#include "workspace/calendarrules.h"
#include "workspace/dayroutetimes.h"
#include "workspace/exportdialogs.h"
#include "workspace/zeproutingform.h"

namespace {

// Indices into a station's fields: the group head's order number, the arrival "dd.mm.yyyy hh:nn"
// and the wait in seconds. Field 0 is the station's own order number.
enum StationField { kGroupField = 15, kArrivalField = 24, kWaitField = 26 };
// 25 fields reach the arrival field at index 24; shorter stations are skipped when times are
// moved.
constexpr int kStationFieldsNeeded = 25;
// This is 12:00 in seconds, the lunch break's start when CheckBox[3] is ticked.
constexpr int kLunchStart = 43200;
constexpr quint8 kDayRouteProfile = 0;
constexpr quint8 kDayRouteTimeFactor = 75;
const QColor WaitingTimeColor(0x00, 0xFF, 0x99);
const QColor MovedDayTrack(0xFF, 0x00, 0x00);

// The values are menu positions, so they must follow the order of the AddHeaderMenuItem calls.
// Separators count as actions and so hold entries of their own.
enum HeaderMenuEntry {
  kCheckDayRoute,
  kDrawDayRoute,
  kOptimizeDayRoute,
  kSelectAppointments,
  kSeparator,
  kRotateCalendar,
  kStretchTimeAxis,
  kResetTimeAxis,
  kSheetSeparator,
  kSaveRouteSheet,
  kSaveWeekAppointments
};
constexpr int kCellSizeStep = 24;

bool IsPlannedOrLoaded(const TPlannerItem* Item) {
  return (Item->Layer() & (PlannedLayer | LoadedLayer)) != 0;
}

// "Tagesroute" as the progress text of a day route begins.
QString DayRouteWord() { return QStringLiteral("Tagesroute %1 (%2) wird berechnet...").left(10); }

}  // namespace

// ---- The column header's menu ----

void TZEPRoutingForm::Planner1HeaderRightClick(int SectionIndex) {
  TPlannerHeader& Header = Planner1->Header();
  if (SectionIndex <= 0) {
    Header.PopupMenu = nullptr;
    return;
  }
  Header.PopupMenu = PopupMenu.get();
  PopupMenu->clear();
  // Entries that act on one column are enabled only for the column that is already the chosen
  // route.
  const bool Chosen = SectionIndex == MapServerData->RouteNr;
  AddHeaderMenuItem(QStringLiteral("%1 %2").arg(DayRouteWord(), QString::fromUtf8("prüfen")),
                    Chosen);
  AddHeaderMenuItem(QStringLiteral("%1 %2").arg(DayRouteWord(), "berechnen"), Chosen);
  AddHeaderMenuItem("Tagesroute optimieren", Chosen);
  AddHeaderMenuItem(QString::fromUtf8("Alle Termine auswählen"), Chosen);
  AddHeaderMenuItem("-", true);
  AddHeaderMenuItem("Kalenderansicht drehen", true);
  AddHeaderMenuItem("Zeitachse strecken", true);
  AddHeaderMenuItem(QString::fromUtf8("Zeitachse zurücksetzen"), true);
  AddHeaderMenuItem("-", true);
  AddHeaderMenuItem(QString::fromUtf8("Tagesroute als Laufzettel speichern…"), Chosen);
  AddHeaderMenuItem(QString::fromUtf8("Termine der Woche als Kalenderdatei speichern…"), WeekMode);
}

void TZEPRoutingForm::AddHeaderMenuItem(const QString& Caption, bool Enabled) {
  if (Caption == "-") {
    PopupMenu->addSeparator();
    return;
  }
  // Counting the existing actions, separators included, makes Position equal the HeaderMenuEntry
  // value. For example, "Kalenderansicht drehen" gets 5 after four entries and a separator.
  const int Position = static_cast<int>(PopupMenu->actions().size());
  QAction* Action =
      PopupMenu->addAction(Caption, this, [this, Position] { HeaderMenuClick(Position); });
  Action->setEnabled(Enabled);
}

void TZEPRoutingForm::HeaderMenuClick(int Position) {
  TMapServerData& Data = *MapServerData;
  switch (Position) {
    case kCheckDayRoute:
      // Checking makes TRouteNr the route number before the work starts.
      Data.RouteNr = Data.TRouteNr;
      CalculateDayRoute(1);
      break;
    case kDrawDayRoute:
      CalculateDayRoute(2);
      // The map page is shown only when the station list has stations.
      if (Data.StationList->Count() > 0) SetActivePage(1);
      break;
    case kOptimizeDayRoute:
      OptimizeDayRoute(Data.TRouteNr);
      break;
    case kSelectAppointments:
      SelectColumnAppointments();
      break;
    case kRotateCalendar:
      RotateCalendar();
      break;
    case kStretchTimeAxis:
      // Each stretch widens the time axis by one step; resetting goes back to a single step.
      Planner1->Display().SetDisplayScale(Planner1->Display().DisplayScale() + kCellSizeStep);
      break;
    case kResetTimeAxis:
      Planner1->Display().SetDisplayScale(kCellSizeStep);
      break;
    case kSaveRouteSheet:
      SaveDayRouteSheet();
      break;
    case kSaveWeekAppointments:
      SaveWeekCalendarFile();
      break;
    default:
      break;
  }
}

// The chosen column's day route as a printable PDF sheet for the technician.
void TZEPRoutingForm::SaveDayRouteSheet() {
  TSaveRequest Request;
  Request.Caption = QString::fromUtf8("Laufzettel der Tagesroute speichern");
  Request.Filters << QStringLiteral("PDF-Datei (*.pdf)");
  Request.DefaultSuffix = QStringLiteral("pdf");
  // Route numbers count from 1 and item positions from 0, hence the −1.
  if (ExportDialogs.AskSaveFileName(Request))
    PrintDayRouteSheet(MapServerData->TRouteNr - 1, Request.FileName);
}

// The shown week's appointments for the technician's phone.
void TZEPRoutingForm::SaveWeekCalendarFile() {
  TSaveRequest Request;
  Request.Caption = QStringLiteral("Termine der Woche speichern");
  Request.Filters << QStringLiteral("iCalendar-Datei (*.ics)");
  Request.DefaultSuffix = QStringLiteral("ics");
  if (ExportDialogs.AskSaveFileName(Request)) SaveWeekAppointments(Request.FileName);
}

void TZEPRoutingForm::RotateCalendar() {
  TPlannerSidebar& Sidebar = Planner1->Sidebar();
  Sidebar.Position = Sidebar.Position == spLeft ? spTop : spLeft;
  // Turning to the top view clears CheckBox[1] and undoes its column time axes before the axis is
  // rebuilt.
  if (Sidebar.Position != spLeft && CheckBox[1]->isChecked()) {
    CheckBox[1]->setChecked(false);
    ApplyColumnTimeAxes(false);
  }
  InitTimeAxis();
}

void TZEPRoutingForm::SelectColumnAppointments() {
  TPlannerItems& Items = Planner1->Items();
  Items.UnSelectAll();
  Items.SetSelected(nullptr);
  TPlannerItem* First = nullptr;
  for (int Index = 0; Index < Items.Count(); ++Index) {
    TPlannerItem* Item = Items.Items(Index);
    // Completed appointments and those the status filter hides stay unselected.
    if (Item->ItemPos() != MapServerData->TRouteNr - 1 || !PassesStatusFilter(Item) ||
        (Item->Layer() & CompletedLayer))
      continue;
    Item->SetSelected(true);
    Planner1ItemSelect(Item);
    // The earliest selected appointment becomes the current one and gets the focus. Button 13 is
    // enabled only when one was found.
    if (!First || Item->ItemStartTime() < First->ItemStartTime()) First = Item;
  }
  Items.SetSelected(First);
  if (First) Planner1->FocusItem(First);
  SpeedButton[13]->setEnabled(First != nullptr);
}

// ---- Optimising a day route ----

void TZEPRoutingForm::OptimizeDayRoute(int Column) {
  TMapServerData& Data = *MapServerData;
  // A negative Column keeps the route already chosen.
  if (Column >= 0) Data.RouteNr = Column;
  if (Data.RouteNr <= 0 || !Routing) {
    StatusPanel1->setText(QString::fromUtf8(
        "Wählen Sie zuerst eine Tagesroute über den Spaltenkopf des Kalenders aus."));
    return;
  }
  // The time window and the station list are prepared before the optimisation starts.
  SetDayTimeWindow();
  Data.SyncStationList(QStringLiteral("Route=%1").arg(Data.RouteNr - 1), 3);
  // FirstOptStep allows AfterDayRouteOptimized one second pass for a short route.
  Data.FirstOptStep = true;
  Data.BreakTime = CheckBox[3]->isChecked() ? kLunchStart : 0;
  Data.StationList->SetRStart(Data.StationList->Start.get());
  // The callback is set before starting because the end is reported through it. It is cleared
  // again on refusal so that a later operation does not move appointments.
  Routing->AfterStationsOptimizedExtProc = [this] { AfterDayRouteOptimized(); };
  if (!MapView->OptimizeStationList(false, kDayRouteProfile, kDayRouteTimeFactor)) {
    Routing->AfterStationsOptimizedExtProc = nullptr;
    StatusPanel1->setText(Routing->ErrorMsg());
  }
}

void TZEPRoutingForm::SetDayTimeWindow() {
  QList<TDayRouteItem> Items;
  const TPlannerItems& All = Planner1->Items();
  for (int Index = 0; Index < All.Count(); ++Index) {
    const TPlannerItem* Item = All.Items(Index);
    if (Item->ItemPos() == MapServerData->RouteNr - 1)
      Items << TDayRouteItem{Item->ItemStartTime().Value(), Item->ItemEndTime().Value()};
  }
  // The window runs from DayRouteWindowStart to the end of the day.
  MapServerData->DayTimeWindow2 = SecsPerDay;
  MapServerData->DayTimeWindow1 = DayRouteWindowStart(Items);
}

int TZEPRoutingForm::DayRouteItemColumn() const {
  // Week mode passes −1; otherwise the chosen column's item position is passed.
  return WeekMode ? -1 : MapServerData->RouteNr - 1;
}

void TZEPRoutingForm::AfterDayRouteOptimized() {
  TMapServerData& Data = *MapServerData;
  // Example: a first pass of 150 tens (25 minutes) and 1200 m is short, so the route is optimised
  // again with profile 9 and TimeFactor 0. The callback stays set, so the second pass ends here
  // with FirstOptStep false and falls through.
  if (Data.FirstOptStep && IsShortDayRoute(Routing->RouteDuration())) {
    Data.FirstOptStep = false;
    Data.FProfil = static_cast<quint8>(ShortDayRouteProfile(Routing->RouteDistance()));
    Data.TimeFactor = 0;
    ScheduleStep(2);
    return;
  }
  // The chain ends here, so the callback is cleared before the items move.
  Routing->AfterStationsOptimizedExtProc = nullptr;
  MoveItemsToOptimisedTimes();
  if (CheckBox[6]->isChecked()) {
    NextCompletation = false;
    ShowUtilisation();
  } else {
    ShowCalendarRoutes();
    MapView->SetStationInfo();
  }
}

void TZEPRoutingForm::MoveItemsToOptimisedTimes() {
  TStationList& Stations = *MapServerData->StationList;
  const TDateTime Day = ColumnDate(MapServerData->RouteNr - 1);
  std::optional<TDayRoutePlacer> Placer;
  for (int Index = 0; Index < Stations.Count(); ++Index) {
    TStation* Station = Stations.GetStation(Index);
    if (!Station || Station->Count() < kStationFieldsNeeded) continue;
    const QString Arrival = Station->Field(kArrivalField);
    // The placer is built from the first station with enough fields, even when its item is not
    // found, so that station's arrival date fixes the route's day.
    if (!Placer)
      Placer.emplace(Arrival, MapServerData->BreakTime, TDateTime::FromQDate(QDate::currentDate()));
    TPlannerItem* Item = FindItem(Station->Field(0).toInt());
    if (!Item || !IsPlannedOrLoaded(Item)) continue;
    // Length is the appointment's duration in days, so the appointment keeps its length at the new
    // start.
    const double Start = Placer->Place(Arrival, Item->ItemStartTime().Value(),
                                       Item->ItemEndTime() - Item->ItemStartTime());
    // The column's date plus the placed time of day gives the full moment recorded as the change.
    RecordTerminChange(Item, DayRouteItemColumn(), Day + Start);
    // A station whose group field names its own order number heads a group. Its members are placed
    // from NextStart, which is handed over by reference.
    if (Station->Field(kGroupField) == Station->Field(0))
      MoveSamePlaceGroup(Station->Field(0), Placer->NextStart, Day);
  }
}

// The other orders at the head's place follow it one after the other.
void TZEPRoutingForm::MoveSamePlaceGroup(const QString& Head, TDateTime& NextStart, TDateTime Day) {
  const QStringList Members =
      MapServerData->GetIdenticalStationResults(Head, NextStart).split('\n', Qt::SkipEmptyParts);
  for (const QString& Member : Members) {
    const int Separator = Member.indexOf('=');
    TPlannerItem* Item = FindItem(Member.left(Separator).toInt());
    TDateTime Time;
    // Members without a planned or loaded item, or without a readable clock, keep their time.
    if (!Item || !IsPlannedOrLoaded(Item) ||
        !TryStrToTime(Member.mid(Separator + 1).mid(11, 5), Time))
      continue;
    RecordTerminChange(Item, DayRouteItemColumn(), Day + Time.Value());
  }
}

// ---- Checking and drawing a day route ----

void TZEPRoutingForm::CheckDayRoute() {
  LoadRouteStations(true);
  // As with optimising, the callback is set before the start and dropped on refusal.
  Routing->AfterStationsOptimizedExtProc = [this] { AfterDayRouteChecked(); };
  if (!MapView->OptimizeStationList(false, kDayRouteProfile, kDayRouteTimeFactor)) {
    Routing->AfterStationsOptimizedExtProc = nullptr;
    StatusPanel1->setText(Routing->ErrorMsg());
  }
}

void TZEPRoutingForm::DrawDayRoute() {
  MapServerData->StationList->Clear();
  MapView->SetShowStationCount(true);
  ShowCalendarRoutes();
  MapView->CalculateRoute(0);
}

void TZEPRoutingForm::AfterDayRouteChecked() {
  // The callback is cleared first, so a later optimisation does not end in the check.
  Routing->AfterStationsOptimizedExtProc = nullptr;
  TStationList& Stations = *MapServerData->StationList;
  TDateTime Day;
  for (int Index = 0; Index < Stations.Count(); ++Index) {
    TStation* Station = Stations.GetStation(Index);
    TPlannerItem* Item = Station ? FindItem(Station->Field(0).toInt()) : nullptr;
    // The first station without an item ends the check; stations after it are not examined.
    if (!Item) break;
    const QString Arrival = Station->Field(kArrivalField);
    // The first stop clears its column's earlier wait bars and fixes the route's day from its
    // arrival.
    if (Index == 0) {
      RemoveWaitingTimeItems(Item->ItemPos());
      Day = ArrivalDate(Arrival, TDateTime::FromQDate(QDate::currentDate()));
    }
    // A stop on a different day from the first gets a red, flashing track.
    if (ArrivalDate(Arrival, Day) != Day) {
      Item->SetTrackColor(MovedDayTrack);
      Item->SetTrackVisible(true);
      Item->SetFlashing(true);
      Item->SetFlashOn(true);
    } else if (const int Wait = StrToIntDef(Station->Field(kWaitField).trimmed(), 0);
               Index > 0 && ShowsWaitingTime(Wait)) {
      // No wait bar is drawn before the first stop. An unreadable wait counts as 0 and shows
      // nothing.
      AddWaitingTimeItem(Item, Wait);
    }
  }
  ShowCalendarRoutes();
}

void TZEPRoutingForm::RemoveWaitingTimeItems(int Column) {
  TPlannerItems& Items = Planner1->Items();
  // Counting down means freeing an item does not shift those still to visit.
  for (int Index = Items.Count() - 1; Index >= 0; --Index) {
    TPlannerItem* Item = Items.Items(Index);
    if (Item->ItemPos() == Column && Item->Layer() == WaitTimeLayer) Planner1->FreeItem(Item);
  }
}

void TZEPRoutingForm::AddWaitingTimeItem(const TPlannerItem* Before, int WaitSeconds) {
  const TWaitingTime Wait = WaitingTimeBefore(Before->ItemStartTime().Value(), WaitSeconds);
  TPlannerItem* Item = Planner1->Items().Add();
  Item->SetItemPos(Before->ItemPos());
  Item->SetItemStartTime(TDateTime(Wait.Start));
  Item->SetItemEndTime(TDateTime(Wait.End));
  // The WaitTimeLayer lets RemoveWaitingTimeItems find the bar again. Being fixed, read-only and
  // without selection, it cannot be handled like an appointment.
  Item->SetLayer(WaitTimeLayer);
  Item->SetFixedPos(true);
  Item->SetFixedSize(true);
  Item->SetReadOnly(true);
  Item->SetShadow(false);
  Item->SetShowSelection(false);
  Item->SetTrackVisible(false);
  Item->SetColor(WaitingTimeColor);
  Item->SetCaptionType(ctNone);
  Item->SetText({Wait.Text});
}
