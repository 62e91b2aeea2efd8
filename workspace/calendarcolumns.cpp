// Calendar columns, route table and map in step: every column's orders carry their column as
// route number, the chosen column's stations are loaded for routing, the orders get numbered
// markers, and the utilisation footer sums driving and stay times per column.
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <cmath>

#include "base/datetimetext.h"
#include "planning/mapserverdata.h"
#include "sql/sqlfields.h"
#include "widgets/planner.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/calendarpictures.h"
#include "workspace/calendarrules.h"
#include "workspace/workspacehost.h"
#include "workspace/zeproutingform.h"

namespace {

// Indices into a station's fields. The route field drives the per-column marker numbering, and the
// arrival field holds "dd.mm.yyyy hh:nn".
enum StationField {
  kOrderField = 0,
  kWindowStart = 21,
  kWindowEnd = 22,
  kStayField = 23,
  kArrivalField = 24,
  kMarkerField = 27,
  kRouteField = 29
};
constexpr int kRouteColumn = 30;  // Route in a whole-row select, counted from 1
constexpr int kWaitListRoute = 99;
constexpr int kClipboardRoute = 928;
constexpr int kMarkerShape = 15;
constexpr int kFirstMarkerColour = 930;
constexpr int kMaxNumberedMarkers = 30;
constexpr int kMaxHeaderSymbols = 28;
const QColor ChosenActive(0xFF, 0xFF, 0xCC);
const QColor ChosenNonActive(0xFF, 0xFF, 0x99);

// "hh:nn" of an arrival "dd.mm.yyyy hh:nn", as a day fraction.
std::optional<double> ArrivalTimeOfDay(const QString& Arrival) {
  TDateTime Time;
  // Characters 11 to 15 are the time. For example, an arrival at 14:30 gives 0.6042.
  if (!TryStrToTime(Arrival.mid(11, 5), Time)) return std::nullopt;
  return Time.Value();
}

}  // namespace

// Layer 0 on the planner means no filter; otherwise an item passes when it shares any layer bit
// with the planner.
bool TZEPRoutingForm::PassesStatusFilter(const TPlannerItem* Item) const {
  return Planner1->Layer() == 0 || (Planner1->Layer() & Item->Layer()) != 0;
}

// Clears the map and the route, writes route -1 with an empty condition, then writes the header
// symbols and column routes, loads the stations and places the markers. The optimisation callback
// is set only while a column is chosen.
void TZEPRoutingForm::ShowCalendarRoutes() {
  TPlannerHeader& Header = Planner1->Header();
  Header.Images.clear();
  Header.ImagePosition = ipRight;
  MapView->DeleteAllStations();
  if (Routing) Routing->DeleteRoute();
  MapServerData->SetRouteInDB(-1, QString());
  SetHeaderImages();
  WriteColumnRoutes();
  SpeedButton[17]->setVisible(false);
  // Button 17 is hidden first, and MarkWeekConflicts shows it again.
  if (WeekMode) MarkWeekConflicts();
  LoadRouteStations(false);
  PutCalendarMarkers();
  const bool Chosen = MapServerData->RouteNr > 0;
  MapView->SetMapRectToStations();
  MapView->SetCanCalculate(Chosen);
  if (Routing) {
    if (Chosen) {
      Routing->AfterStationsOptimizedExtProc = [this] { AfterDayRouteOptimized(); };
    } else {
      Routing->DeleteRoute();
      Routing->AfterStationsOptimizedExtProc = nullptr;
    }
  }
  if (!MapPanel->isHidden() && !CalendarPanel->isHidden()) Planner1->GridControl()->setFocus();
}

void TZEPRoutingForm::SetHeaderImages() {
  // A symbol missing from the map server's list gives an empty pixmap. Symbol 1 belongs to the
  // optional CheckBox[1] image, and column n uses symbol n+1, for at most 28 columns.
  const QList<QImage> Symbols = Host.MapServer() ? Host.MapServer()->MapSymbols() : QList<QImage>();
  TPlannerImages& Images = Planner1->Header().Images;
  const auto Symbol = [&Symbols](int Index) {
    return Index < Symbols.size() ? HeaderSymbol(Symbols.at(Index)) : QPixmap();
  };
  if (CheckBox[1]->isChecked()) Images << Symbol(1);
  for (int Column = 1; Column <= std::min(Planner1->Positions(), kMaxHeaderSymbols); ++Column)
    Images << Symbol(Column + 1);
}

void TZEPRoutingForm::SetColumnColors(int Column) {
  TPositionProp* Prop = Planner1->PositionProps().Items(Column - 1);
  if (!Prop) return;
  const int Chosen = MapServerData->RouteNr;
  // The chosen column gets the yellow colour pair, and every other column gets the display's
  // defaults.
  Prop->Use = Column == Chosen || (WeekMode && Column > 5);
  Prop->ColorActive = Column == Chosen ? ChosenActive : Planner1->Display().ColorActive;
  Prop->ColorNonActive = Column == Chosen ? ChosenNonActive : Planner1->Display().ColorNonActive;
}

// With no column chosen, every column's orders are written with route column-1; with one column
// chosen, only that column's orders are. Items with an id of 0 or less, and items the filter
// rejects, are skipped. Waiting-list and clipboard orders are always written with their own
// routes.
void TZEPRoutingForm::WriteColumnRoutes() {
  const int Chosen = MapServerData->RouteNr;
  TPlannerItems& Items = Planner1->Items();
  for (int Column = 1; Column <= Planner1->Positions(); ++Column) {
    SetColumnColors(Column);
    if (Chosen != 0 && Column != Chosen) continue;
    for (int Index = 0; Index < Items.Count(); ++Index) {
      const TPlannerItem* Item = Items.Items(Index);
      if (Item->ItemPos() != Column - 1 || Item->ID() <= 0 || !PassesStatusFilter(Item)) continue;
      MapServerData->SetRouteInDB(Column - 1, QStringLiteral("AuftragId=%1").arg(Item->ID()));
    }
  }
  for (TPlannerWaitList* List : {PlannerWaitList1, PlannerWaitList2}) {
    const int Route = List == PlannerWaitList1 ? kWaitListRoute : kClipboardRoute;
    for (int Index = 0; Index < List->Items().Count(); ++Index)
      MapServerData->SetRouteInDB(
          Route, QStringLiteral("AuftragId=%1").arg(List->Items().Items(Index)->ID()));
  }
}

void TZEPRoutingForm::MarkWeekConflicts() {
  TPlannerItems& Items = Planner1->Items();
  for (int Index = 0; Index < Items.Count(); ++Index) {
    TPlannerItem* Item = Items.Items(Index);
    // Any item that is not completed makes button 17 visible.
    if (!(Item->Layer() & CompletedLayer)) SpeedButton[17]->setVisible(true);
    if ((Item->Layer() & (PlannedLayer | LoadedLayer)) &&
        MapServerData->CheckStationList(0, Item->ID(), 0))
      Item->SetColor(calendar::ConflictColor);
  }
}

// Restarts the numbering at 1 whenever the route field changes, so each column's stations are
// numbered on their own as LoadRouteStations sorts them by route. Numbered colours go only to the
// first 30 stations, and only while a column is chosen; the rest get -1. The returned marker id is
// stored in the station, and start and finish get colours 0 and 1.
void TZEPRoutingForm::PutCalendarMarkers() {
  TStationList& Stations = *MapServerData->StationList;
  const bool Chosen = MapServerData->RouteNr > 0;
  QString Group;
  int Number = 0;
  for (int Index = 0; Index < Stations.Count(); ++Index) {
    TStation* Station = Stations.GetStation(Index);
    if (!Station) continue;
    if (Index == 0 || Station->Field(kRouteField) != Group) Number = 0;
    Group = Station->Field(kRouteField);
    ++Number;
    const QString Title = QStringLiteral("%1: %2 (ID: %3)")
                              .arg(Number)
                              .arg(Station->Field(kArrivalField).mid(11, 5), Station->Field(0));
    const qint64 Colour =
        Chosen && Number <= kMaxNumberedMarkers ? kFirstMarkerColour + Number : -1;
    Station->SetField(kMarkerField, QString::number(MapView->SetStationInMap(Station, kMarkerShape,
                                                                             Colour, Title)));
  }
  const std::pair<TStation*, const char*> Ends[] = {{Stations.Start.get(), "Start"},
                                                    {Stations.Finish.get(), "Ziel"}};
  for (int End = 0; End < 2; ++End)
    if (TStation* Station = Ends[End].first)
      Station->SetField(kMarkerField,
                        QString::number(MapView->SetStationInMap(
                            Station, kMarkerShape, End, QString::fromUtf8(Ends[End].second))));
}

void TZEPRoutingForm::LoadRouteStations(bool PinTimes) {
  bool Lunch = CheckBox[3]->isChecked();
  // Takes routes above -1, and with a chosen column n only route n-1. With no column chosen,
  // RouteNr-1 is -1, which the in(-1, Route) test always matches. Rows are sorted by route and
  // then by arrival time.
  if (!MapServerData->SelectDBData(
          MapServerData->FListRoute,
          QStringLiteral("(Route>-1) and %1 in(-1, Route)").arg(MapServerData->RouteNr - 1),
          QStringLiteral("Route,mid(ArrivalTime,12,5)")))
    return;
  const TADORecordsetPtr Rows = MapServerData->Q;
  const int Count = SQLRecordCount(Rows);
  if (Count <= 0) return;
  TStationList& Stations = *MapServerData->StationList;
  TPlannerItems& Items = Planner1->Items();
  Items.BeginUpdate();
  TStation* Previous = nullptr;
  for (int Row = 1; Row <= Count; ++Row) {
    const int Number = SQLFieldInteger(Rows, Row, 1);
    // Waiting-list rows have no planner item and are taken only when the filter includes the
    // planned or loaded layers. Other rows need a matching item that passes the filter.
    const bool WaitList = SQLFieldInteger(Rows, Row, kRouteColumn) == kWaitListRoute;
    TPlannerItem* Item = WaitList ? nullptr : FindItem(Number);
    if (Item && !PassesStatusFilter(Item)) Item = nullptr;
    const bool Take =
        WaitList ? (Planner1->Layer() & (PlannedLayer | LoadedLayer)) != 0 : Item != nullptr;
    if (!Take) continue;
    auto* Station = new TStation;
    // The SQL helpers count row fields from 1, while station fields count from 0.
    for (int Field = 0; Field < TStation::FieldCount; ++Field)
      Station->SetField(Field, SQLFieldString(Rows, Row, Field + 1));
    Stations.AddObject(QString::number(Number), Station);
    if (Item) {
      RetimeItem(Item, Station);
      Item->SetSelected(Item->Tag() == 1);
    }
    // Lunch is passed by reference, so only one station per load gets the lunch break.
    if (PinTimes) PinStationTimes(Station, Previous, Lunch);
    Previous = Station;
  }
  Items.EndUpdate();
}

void TZEPRoutingForm::RetimeItem(TPlannerItem* Item, TStation* Station) {
  // With CheckBox[2] on, planned and loaded items span their time window, given in seconds since
  // midnight, instead of their arrival plus stay.
  if (CheckBox[2]->isChecked() && (Item->Layer() & (PlannedLayer | LoadedLayer))) {
    Item->SetItemStartTime(TDateTime(
        calendar::NumberOr(Station->Field(kWindowStart), calendar::DefaultWindowStart) / 86400.0));
    Item->SetItemEndTime(TDateTime(
        calendar::NumberOr(Station->Field(kWindowEnd), calendar::DefaultWindowEnd) / 86400.0));
    return;
  }
  // Without a readable arrival the item keeps its start. For example, an arrival at 10:00 with a
  // 1800 s stay gives 10:00 to 10:30.
  const double Start =
      ArrivalTimeOfDay(Station->Field(kArrivalField)).value_or(Item->ItemStartTime().Value());
  const int Stay = calendar::ReadStay(Station->Field(kStayField)).value_or(calendar::DefaultStay);
  Item->SetItemStartTime(TDateTime(Start));
  Item->SetItemEndTime(TDateTime(Start + Stay / 86400.0));
}

// A check run pins each station to its arrival (five minutes either side) and gives the
// station before the first arrival after noon the lunch break.
void TZEPRoutingForm::PinStationTimes(TStation* Station, TStation* Previous, bool& Lunch) {
  const auto Arrival = ArrivalTimeOfDay(Station->Field(kArrivalField));
  if (!Arrival) return;
  // For example, an arrival at 13:00 is 46800 s, which is pinned to the window 46500 to 47100.
  // That is past 43200, so the previous station's stay grows by 3600.
  const int Seconds = static_cast<int>(*Arrival * 86400);
  Station->SetField(kWindowStart, QString::number(Seconds - 300));
  Station->SetField(kWindowEnd, QString::number(Seconds + 300));
  if (Lunch && Previous && MapServerData->StationList->Count() > 1 && Seconds > 43200) {
    Previous->SetField(kStayField,
                       QString::number(calendar::NumberOr(Previous->Field(kStayField), 0) + 3600));
    Lunch = false;
  }
}

// ---- Choosing a column ----

void TZEPRoutingForm::Planner1HeaderClick(int SectionIndex) {
  // Section 0 is not a column. Clicking the chosen column again unchooses it and clears start and
  // finish, while any other column becomes chosen.
  if (SectionIndex <= 0) return;
  TMapServerData& Data = *MapServerData;
  MapView->SetShowStationCount(true);
  if (SectionIndex == Data.RouteNr) {
    Data.TRouteNr = 0;
    Data.StationList->ClearStart();
    Data.StationList->ClearFinish();
  } else {
    Data.TRouteNr = SectionIndex;
  }
  Data.RouteNr = Data.TRouteNr;
  if (Data.RouteNr > 0) {
    // Map calculation and optimisation are wired up only while a column is chosen.
    MapView->CalculationProc = [this](quint8 Mode) { CalculateDayRoute(Mode); };
    MapView->OptimizingProc = [this](int) { OptimizeDayRoute(-1); };
  } else {
    MapView->CalculationProc = nullptr;
    MapView->OptimizingProc = nullptr;
  }
  ShowCalendarRoutes();
  MapView->SetStationInfo();
}

QString TZEPRoutingForm::Planner1FooterHint(int SectionIndex) const {
  // Footer info is stored per column counting from 0, while sections count from 1.
  return SectionIndex > 0 ? PFooterInfo.value(SectionIndex - 1) : QString();
}

// ---- Utilisation ----

void TZEPRoutingForm::CalculateDayRoute(quint8 Mode) {
  // Mode 2 draws, mode 1 checks, and any other mode computes utilisation. With no column chosen,
  // the run starts at column 1, and NextCompletation makes FinishUtilisationColumn step through
  // the remaining columns.
  if (Mode == 2) {
    DrawDayRoute();
    return;
  }
  if (!Routing) return;
  TMapServerData& Data = *MapServerData;
  Data.StationList->Clear();
  if (Data.RouteNr == 0) {
    NextCompletation = true;
    Data.RouteNr = 1;
  }
  if (Mode == 1) {
    CheckDayRoute();
    return;
  }
  LoadRouteStations(false);
  Routing->ResetRouteResult();
  // With one station or none there is no route to calculate, so the footer is filled at once.
  if (Data.StationList->Count() <= 1) {
    ShowUtilisation();
    return;
  }
  Routing->AfterCalculatedProc = [this] { ShowUtilisation(); };
  // If the calculation cannot start, the callback is removed and the error is shown instead.
  if (!Routing->CalculateRoute(0, false, 0, 75)) {
    Routing->AfterCalculatedProc = nullptr;
    StatusPanel1->setText(
        QString::fromUtf8("Die Auslastung von Spalte %1 konnte nicht berechnet werden: %2")
            .arg(Data.RouteNr)
            .arg(Routing->ErrorMsg()));
  }
}

void TZEPRoutingForm::ShowUtilisation() {
  if (Routing) Routing->AfterCalculatedProc = nullptr;
  TPlannerFooter& Footer = Planner1->Footer();
  if (!Footer.Visible) {
    Footer.Visible = true;
    Footer.ShowCompletion = true;
  }
  const int Column = MapServerData->RouteNr - 1;
  // For example, a route duration of 720 adds 7200/86400 = 0.0833 day on top of the column's work
  // time.
  const double Days =
      (Routing ? Routing->RouteDuration() * 10 / 86400.0 : 0) + ColumnWorkDays(Column);
  Planner1->SetCompletionValue(Planner1->FooterIndexOf(Column), calendar::CompletionValue(Days));
  while (PFooterInfo.size() < Column + 1) PFooterInfo << QString();
  PFooterInfo[Column] =
      QStringLiteral("Gesamtzeitbedarf: %1 h (%2)")
          .arg(calendar::HoursText(Days), Routing ? Routing->GetRoutingResults(0) : QString());
  FinishUtilisationColumn();
}

double TZEPRoutingForm::ColumnWorkDays(int Column) {
  double Days = 0;
  const TPlannerItems& Items = Planner1->Items();
  for (int Index = 0; Index < Items.Count(); ++Index) {
    const TPlannerItem* Item = Items.Items(Index);
    // Waiting-time items are skipped. Planned and loaded items count their order's stay from
    // parameter 4, or the default when it is missing, and other items count their length on the
    // grid.
    if (Item->ItemPos() != Column || Item->Layer() == WaitTimeLayer) continue;
    if (Item->Layer() & (PlannedLayer | LoadedLayer)) {
      QStringList Params;
      MapServerData->GetAuftragParams(Item->ID(), &Params);
      const int Stay = Params.size() > 4 ? calendar::NumberOr(Params.at(4), calendar::DefaultStay)
                                         : calendar::DefaultStay;
      Days += Stay / 86400.0;
    } else {
      Days += Item->ItemEndTime() - Item->ItemStartTime();
    }
  }
  return Days;
}

// Advances to the next column. Past the last column, or when only one column was requested,
// RouteNr returns to 0 and step 4 is scheduled instead of step 3.
void TZEPRoutingForm::FinishUtilisationColumn() {
  TMapServerData& Data = *MapServerData;
  ++Data.RouteNr;
  if (Data.RouteNr > Planner1->Positions()) NextCompletation = false;
  if (NextCompletation) {
    ScheduleStep(3);
  } else {
    Data.RouteNr = 0;
    ScheduleStep(4);
  }
}
