// The dispatcher: what a data page of the web application makes the workspace do.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QUrl>
#include <QWebEngineView>

#include "planning/mapserverdata.h"
#include "widgets/planner.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/addresscheck.h"
#include "workspace/calendarrules.h"
#include "workspace/webdocument.h"
#include "workspace/zeproutingform.h"

namespace {

// Colour values go to the view unchanged. Workflow 16 pins use OwnPinColour, all other pins use
// DefaultPinColour.
constexpr qint64 DefaultPinColour = 0x20000000;
constexpr qint64 OwnPinColour = -1;
constexpr int PinShape = 15;

// Linear search over the listed values, e.g. 33 matches {12, 14, 16, 30, 33, 42, 44}.
bool IsOneOf(int Workflow, std::initializer_list<int> Workflows) {
  return std::find(Workflows.begin(), Workflows.end(), Workflow) != Workflows.end();
}

// The application's request page must be a web address: a page must not point the workspace
// at local files or scripts.
bool IsWebAddress(const QString& Address) {
  const QUrl Url(Address, QUrl::StrictMode);
  return Url.isValid() && (Url.scheme() == "http" || Url.scheme() == "https") &&
         !Url.host().isEmpty();
}

// The wait cursor is restored when the object leaves scope, exceptions included. The inner blocks
// below limit it to the geocoding calls.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// CommonStart always runs before the workflow handler and CommonEnd after it. A workflow number
// not listed here gets only these two.
void TZEPRoutingForm::ProcessWebData() {
  CommonStart();
  const int Workflow = MapServerData->WorkflowId;
  if (Workflow == 0) {
    ProcessSetUp();
  } else if (Workflow == -1) {
    ProcessPageTitle();
  } else if (Workflow == 2 || Workflow == 4) {
    // ProcessPeriodOptimization is a callable member taking the form. When it is empty, the page
    // only gets a status text.
    if (ProcessPeriodOptimization)
      ProcessPeriodOptimization(*this);
    else
      StatusPanel1->setText(QString::fromUtf8("Die Routenoptimierung ist nicht verfügbar."));
  } else if (IsOneOf(Workflow, {12, 14, 16, 30, 33, 42, 44})) {
    ProcessOrderList();
  } else if (Workflow == 24) {
    ProcessGpsTrack();
  } else if (Workflow == 50) {
    ProcessCalendarData();
  }
  CommonEnd();
}

// Resets the state each page may leave behind. The order list and calendar handlers set their
// selection callbacks again after this.
void TZEPRoutingForm::CommonStart() {
  MapView->SetMapTitle(QString());
  StatusPanel1->clear();
  Geocoding->SetCancelGeocoding(true);
  MapView->SetShowStationCount(IsOneOf(MapServerData->WorkflowId, {14, 16, 42, 50}));
  MapView->SetCanCalculate(true);
  MapServerData->RouteNr = 0;
  MapView->AfterSelectionChangedProc = nullptr;
  MapView->OptimizingProc = nullptr;
  MapView->CalculationProc = nullptr;
  ItemSelectedFromMap = false;
}

// The posting page is loaded only when no geocoding results are pending; otherwise those results
// are posted instead. The address check of workflow 33 runs in both cases.
void TZEPRoutingForm::CommonEnd() {
  const int Workflow = MapServerData->WorkflowId;
  if (Geocoding->GeocodingList().isEmpty()) {
    if (IsOneOf(Workflow, {0, 14, 16, 33, 50})) LoadPostingPage();
  } else {
    PostGeocodingResults();
  }
  if (Workflow == 33) RunAddressCheck();
}

// Reports whether the caption changed, so ProcessSetUp builds a map editor only for a new title.
bool TZEPRoutingForm::RenameFromPageTitle() {
  const QString Title = WebBrowser1->title();
  if (Caption == Title) return false;
  Caption = Title;
  setWindowTitle(Caption);
  RenameListEntry();
  return true;
}

void TZEPRoutingForm::ProcessSetUp() {
  if (RenameFromPageTitle())
    MapView->CreateMapEditor(QStringLiteral("%1 (%2)").arg(Caption, FormId));
  ClearCalendarAndWaitList();
  MapView->DeleteAllStations();
  if (Routing) Routing->DeleteRoute();
  ShowCalendar(false, false);

  // Only the first line of query 1 is used, trimmed. An address that fails IsWebAddress leaves
  // WebAppURL unchanged and is shown in the status panel.
  MapServerData->SetQueryData(1);
  if (!MapServerData->QueryData.isEmpty()) {
    const QString Address = MapServerData->QueryData.first().trimmed();
    if (IsWebAddress(Address))
      WebAppURL = Address;
    else
      StatusPanel1->setText(
          QString::fromUtf8("Die Webanwendung nennt keine gültige Adresse: %1").arg(Address));
  }
  // The route table name from query 3 gets an "R" prefix, e.g. "17" becomes "R17".
  ProcessMapRect(2);
  MapServerData->SetQueryData(3);
  if (!MapServerData->QueryData.isEmpty())
    MapServerData->SetRouteTable(QStringLiteral("R") + MapServerData->QueryData.first());
}

// Unlike RenameFromPageTitle, this renames even when the title is unchanged.
void TZEPRoutingForm::ProcessPageTitle() {
  const QString Title = WebBrowser1->title();
  Caption = Title;
  setWindowTitle(Caption);
  RenameListEntry();
  ProcessMapRect(1);
}

// An empty query leaves the current map rectangle in place.
void TZEPRoutingForm::ProcessMapRect(int QNr) {
  MapServerData->SetQueryData(QNr);
  if (!MapServerData->QueryData.isEmpty()) MapView->SetMapRect(MapServerData->QueryData);
}

void TZEPRoutingForm::ClearCalendarAndWaitList() {
  Planner1->Items().UnSelectAll();
  PlannerWaitList1->Items().ClearAll();
  PlannerWaitList1->hide();
  CheckBox[5]->setChecked(false);
}

// Both helpers load the query into QueryData as a side effect; callers rely on QueryData holding
// it afterwards.
bool TZEPRoutingForm::QueryIsEmpty(int QNr) {
  MapServerData->SetQueryData(QNr);
  return MapServerData->QueryData.isEmpty();
}

QString TZEPRoutingForm::QueryText(int QNr) {
  MapServerData->SetQueryData(QNr);
  return MapServerData->QueryData.join(QStringLiteral("\r\n"));
}

void TZEPRoutingForm::ProcessOrderList() {
  const int Workflow = MapServerData->WorkflowId;
  TStationList& Stations = *MapServerData->StationList;
  MapView->AfterSelectionChangedProc = [this] { AfterMapSelection(); };
  ShowCalendar(false, false);
  Planner1->Items().UnSelectAll();
  MapView->DeleteAllStations();
  if (Routing) Routing->DeleteRoute();
  Stations.ClearStart();
  Stations.ClearFinish();

  MapServerData->SetQueryData(1);
  MapServerData->QueryDataToStationList(0);
  // Queries 4 and 5 load the start (mode 1) and finish (mode 2) stations; each is geocoded at once
  // without questions. An empty query skips its end.
  if (Workflow == 16) {
    Geocoding->SetGeocodingUserRequest(false);
    for (const auto& [QNr, Mode] : {std::pair{4, 1}, std::pair{5, 2}}) {
      if (QueryIsEmpty(QNr)) continue;
      MapServerData->QueryDataToStationList(static_cast<quint8>(Mode));
      TStation* End = Mode == 1 ? Stations.Start.get() : Stations.Finish.get();
      if (End) Geocoding->GeocodingStation(End, 0);
    }
  }
  // User requests are turned on only when the first line of query 2 is exactly "X".
  MapServerData->SetQueryData(2);
  Geocoding->SetGeocodingUserRequest(!MapServerData->QueryData.isEmpty() &&
                                     MapServerData->QueryData.first() == QLatin1String("X"));
  if (IsOneOf(Workflow, {12, 14, 16})) MapView->SetMapTitle(QueryText(3));

  // Geocoding finishes before the route table sync and the pins, so both see positioned stations.
  if (!Stations.IsEmpty()) {
    {
      TWaitCursor Wait;
      Geocoding->GeocodingStations(false);
    }
    if (IsOneOf(Workflow, {14, 16, 42})) MapServerData->SyncRouteTable(true, 1, TDateTime(0));
    PutStationsOnMap(Workflow == 16 ? OwnPinColour : DefaultPinColour,
                     Workflow == 12 ? QStringLiteral("PLZ/Ort:") : QString());
  }
  if (Workflow == 16) SetActivePage(Stations.IsEmpty() ? 0 : 1);
}

void TZEPRoutingForm::PutStationsOnMap(qint64 Color, const QString& Titles) {
  MapView->SetStationsInMap(PinShape, Color, Titles);
  MapView->RefreshMap();
  MapView->SetStationInfo();
}

void TZEPRoutingForm::ProcessGpsTrack() {
  MapView->DeleteAllStations();
  MapServerData->SetQueryData(1);
  MapServerData->QueryGPSDataToStationList();
  MapView->SetMapTitle(QueryText(3));
  MapView->SetStationsInMap(PinShape, DefaultPinColour, QString());
  if (Routing) Routing->RoadMatching();
  ShowCalendar(false, true);
}

// The display queries are read first. The route table is then synced from query 4, and from query
// 6 when the wait list shows. Finally the station list is cleared and refilled from those queries
// for the map.
void TZEPRoutingForm::ProcessCalendarData() {
  TStationList& Stations = *MapServerData->StationList;
  MapView->AfterSelectionChangedProc = [this] { SelectItemsFromMap(); };
  Planner1->unsetCursor();
  ShowCalendar(true, false);
  CalendarNotes.clear();
  StatusPanel1->setToolTip(QString());
  for (int QNr : {1, 2, 3, 5}) {
    MapServerData->SetQueryData(QNr);
    ReadCalendarQuery(QNr);
  }
  Stations.ClearStart();
  Stations.ClearFinish();
  MapServerData->TRouteNr = 0;
  MapView->DeleteAllStations();
  if (Routing) Routing->DeleteRoute();
  // Read before the sync, so both the sync and the later read use the same visibility.
  const bool WaitList = !PlannerWaitList1->isHidden();
  SyncCalendarQuery(4, 1, calendar::FirstKalDate(PEPDate));
  if (WaitList) SyncCalendarQuery(6, 99, TDateTime(0));
  Stations.Clear();
  MapServerData->SetQueryData(4);
  ReadCalendarQuery(4);
  if (WaitList) {
    MapServerData->SetQueryData(6);
    ReadCalendarQuery(6);
  }
  ShowCalendarNotes();
  if (CheckBox[6]->isChecked()) {
    MapServerData->RouteNr = 0;
    CalculateDayRoute(0);
  } else {
    ShowCalendarRoutes();
    MapView->SetStationInfo();
  }
}

// Loads the query as stations, geocodes them with user requests under a wait cursor, then syncs
// the route table for ReiheClass even when the list is empty.
void TZEPRoutingForm::SyncCalendarQuery(int QNr, int ReiheClass, TDateTime FirstKalDate) {
  MapServerData->SetQueryData(QNr);
  MapServerData->QueryDataToStationList(0);
  if (!MapServerData->StationList->IsEmpty()) {
    TWaitCursor Wait;
    Geocoding->SetGeocodingUserRequest(true);
    Geocoding->GeocodingStations(false);
  }
  MapServerData->SyncRouteTable(true, ReiheClass, FirstKalDate);
}

// Runs asynchronously: the elements are read, the check's batch is run, and FinishPage(3) follows
// once the batch completes.
void TZEPRoutingForm::RunAddressCheck() {
  FDocument1->ReadAllElements([this](const QList<TDomElement>& Elements) {
    const TDomBatch Batch = AddressCheck(Elements, *MapServerData->StationList);
    FDocument1->Run(Batch, [this] { FinishPage(3); });
  });
}
