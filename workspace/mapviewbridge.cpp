/*
 * Adapts the map component's view, geocoding and routing objects to the workspace's map
 * interfaces. TMapAdapterServer owns the map server and the shared choice dialog. It makes
 * TMapViewBridge objects around new TMapView instances, and geocoding bridges tied to that dialog.
 * A map view bridge forwards each call to its view and relays the view's callbacks to its own
 * callback members. Its CreateRouting wraps the routing adapter the view owns in a TRoutingBridge,
 * which relays the adapter's callbacks the same way. Geocoding lookups run through a guard that
 * turns an EGeocodingError into a cancelled lookup, a status text and a false result.
 */
#include "workspace/mapviewbridge.h"

#include <QPointF>
#include <QWidget>
#include <algorithm>

#include "geo/map/viewport.h"
#include "map/component/imapview.h"
#include "map/component/itransform.h"
#include "map/geocoding.h"
#include "map/mapserver.h"
#include "map/mapview.h"
#include "map/routing.h"
#include "map/userrequestform.h"
#include "planning/mapserverdata.h"

namespace {

// The workspace's geocoding over the map component's TGeocoding. A failing geocoder call ends
// the lookup with a status text instead of leaving the page's processing half done.
class TGeocodingBridge : public TWorkspaceGeocoding, public IMapViewGeocoding {
 public:
  // The form is null when the map server failed. If building the adapter or setting the form
  // throws EGeocodingError, CreateGeocoding catches it and returns no bridge.
  explicit TGeocodingBridge(TUserRequestForm* UserRequestForm) {
    FGeocoding.SetUserRequestForm(UserRequestForm);
  }
  // Gives ServeGeocoding access to the adapter, so it can point this bridge at another server's
  // choice dialog.
  TGeocoding& Adapter() { return FGeocoding; }

  void SetMapServerData(TMapServerData* Data) override { FGeocoding.SetMapServerData(Data); }
  // Both accessors read and write the adapter's public flag directly; CommonStart sets it at the
  // start of every page.
  bool CancelGeocoding() const override { return FGeocoding.CancelGeocoding; }
  void SetCancelGeocoding(bool Value) override { FGeocoding.CancelGeocoding = Value; }
  void SetGeocodingUserRequest(bool Value) override { FGeocoding.GeocodingUserRequest = Value; }
  bool GeocodingStation(TStation* AStation, int GeocodingMode) override {
    return Guarded([&] { return FGeocoding.GeocodingStation(AStation, GeocodingMode); });
  }
  bool GeocodingStations(bool BreakOnError) override {
    return Guarded([&] { return FGeocoding.GeocodingStations(BreakOnError); });
  }
  // Copies the adapter's result lines into a Qt list; CommonEnd posts them when this list is not
  // empty.
  QStringList GeocodingList() const override {
    QStringList Lines;
    for (int Index = 0; Index < FGeocoding.GeocodingList->Count(); ++Index)
      Lines << FGeocoding.GeocodingList->Strings(Index);
    return Lines;
  }
  void ClearGeocodingList() override { FGeocoding.GeocodingList->Clear(); }

 private:
  // Only EGeocodingError is caught; any other exception leaves the call unchanged. The status text
  // is shown only when map server data is set and has a SetStatusText callback.
  bool Guarded(const std::function<bool()>& Lookup) {
    try {
      return Lookup();
    } catch (const EGeocodingError& Error) {
      FGeocoding.CancelGeocoding = true;
      TMapServerData* Data = FGeocoding.m_MapServerData;
      if (Data && Data->SetStatusText)
        Data->SetStatusText(QStringLiteral("Fehler bei der Geocodierung: ") + Error.Message, 1);
      return false;
    }
  }

  // Held by value. Its IMapViewGeocoding side reaches the map view through
  // TMapViewBridge::SetGeocoding.
  TGeocoding FGeocoding;
};

// The workspace's routing over the routing adapter its map view owns. The adapter outlives
// the bridge, so the bridge takes its callbacks back and stops its work when it goes.
class TRoutingBridge : public TWorkspaceRouting {
 public:
  // Replaces the adapter's three callbacks with lambdas that test the bridge's own members at call
  // time. The workspace can therefore set or clear the bridge's callbacks at any moment, as
  // SetRunCallbacks does, without touching the adapter.
  explicit TRoutingBridge(TRouting& Routing) : FRouting(Routing) {
    FRouting.AfterStationsOptimizedExtProc = [this] {
      if (AfterStationsOptimizedExtProc) AfterStationsOptimizedExtProc();
    };
    FRouting.AfterListedProc = [this] {
      if (AfterListedProc) AfterListedProc();
    };
    FRouting.AfterCalculatedProc = [this] {
      if (AfterCalculatedProc) AfterCalculatedProc();
    };
  }
  // Clearing the callbacks keeps the adapter from calling into a destroyed bridge. The cancel
  // stops any calculation that is still running.
  ~TRoutingBridge() override {
    FRouting.AfterStationsOptimizedExtProc = nullptr;
    FRouting.AfterListedProc = nullptr;
    FRouting.AfterCalculatedProc = nullptr;
    FRouting.CancelCalculateRoute();
  }
  int ErrorNr() const override { return FRouting.ErrorNr; }
  QString ErrorMsg() const override { return FRouting.ErrorMsg; }
  void SetMapServerData(TMapServerData* Data) override { FRouting.SetMapServerData(Data); }
  void DeleteRoute() override { FRouting.DeleteRoute(); }
  // ErrorNr is reset first, so the result reflects only this matching, e.g. an error 5 left from
  // an earlier call does not make it fail.
  bool RoadMatching() override {
    FRouting.ErrorNr = 0;
    FRouting.RoadMatching();
    return FRouting.ErrorNr == 0;
  }
  void SetStationsOptimizedValidDays(const QString& ValidDays) override {
    FRouting.StationsOptimizedValidDays = ValidDays;
  }
  bool CalculateRoute(int OptimizeMode, bool DrawRoute, quint8 FProfilMode,
                      quint8 TimeFactor) override {
    return FRouting.CalculateRoute(OptimizeMode, DrawRoute, FProfilMode, TimeFactor);
  }
  // Duration and distance come from the first result slot only; ResetRouteResult puts that slot
  // back to its default value.
  int RouteDuration() const override { return FRouting.RoutingResults[0].Duration; }
  int RouteDistance() const override { return FRouting.RoutingResults[0].Distance; }
  void ResetRouteResult() override { FRouting.RoutingResults[0] = TRoutingResult{}; }
  QString GetRoutingResults(int RouteNr) const override {
    return FRouting.GetRoutingResults(RouteNr);
  }
  void SetRoutingStartTime(TDateTime Value) override { FRouting.RoutingStartTime = Value; }
  // Number and message are cleared first because the planning run reads ErrorNr in the step's
  // callback. A stale error would end the run after a good step.
  bool OptimizeStationSequenceExt(int OptimizeMode, int StartMonteur, int EndeMonteur,
                                  bool DefaultTimeWindow, quint8 FProfilMode,
                                  quint8 TimeFactor) override {
    FRouting.ErrorNr = 0;
    FRouting.ErrorMsg.clear();
    return FRouting.OptimizeStationSequenceExt(OptimizeMode, StartMonteur, EndeMonteur,
                                               DefaultTimeWindow, FProfilMode, TimeFactor);
  }
  // Uses the same cancel as route calculation.
  void CancelOptimizing() override { FRouting.CancelCalculateRoute(); }

 private:
  TRouting& FRouting;
};

}  // namespace

// These lambdas stay on the view for its whole life and test the bridge's members on each call.
// CommonStart clears only the bridge's members between pages.
TMapViewBridge::TMapViewBridge(std::unique_ptr<TMapView> View) : FView(std::move(View)) {
  FView->AfterSelectionChangedProc = [this] {
    if (AfterSelectionChangedProc) AfterSelectionChangedProc();
  };
  FView->OptimizingProc = [this](int Value) {
    if (OptimizingProc) OptimizingProc(Value);
  };
  FView->CalculationProc = [this](quint8 Value) {
    if (CalculationProc) CalculationProc(Value);
  };
}

TMapViewBridge::~TMapViewBridge() = default;

void TMapViewBridge::SetMapServerData(TMapServerData* Data) { FView->SetMapServerData(Data); }
void TMapViewBridge::SelectInteractor(int Mode) { FView->SelectInteractor(Mode); }
// Only objects that also implement IMapViewGeocoding, such as TGeocodingBridge, get through; any
// other object reaches the view as null.
void TMapViewBridge::SetGeocoding(TWorkspaceGeocoding* Geocoding) {
  FView->SetGeocoding(dynamic_cast<IMapViewGeocoding*>(Geocoding));
}
// A null result gives the workspace no routing; its page handlers test Routing before using it.
std::unique_ptr<TWorkspaceRouting> TMapViewBridge::CreateRouting() {
  TRouting* Routing = ::CreateRouting(*FView);
  if (!Routing) return nullptr;
  return std::make_unique<TRoutingBridge>(*Routing);
}
void TMapViewBridge::SetMapTitle(const QString& Title) { FView->MapTitle = Title; }
void TMapViewBridge::SetShowStationCount(bool Value) { FView->ShowStationCount = Value; }
void TMapViewBridge::SetCanCalculate(bool Value) { FView->CanCalculate = Value; }
void TMapViewBridge::SetSelectionMode(bool Value) { FView->SelectionMode = Value; }
// The number of days is passed on as a TDateTime value without conversion.
void TMapViewBridge::SetSelectedStationsStayTime(double Days) {
  FView->SelectedStationsStayTime = TDateTime(Days);
}
// Returns an empty list when the view has no selected station list.
QStringList TMapViewBridge::SelectedStationList() const {
  QStringList Numbers;
  if (FView->SelectedStationList)
    for (int Index = 0; Index < FView->SelectedStationList->Count(); ++Index)
      Numbers << FView->SelectedStationList->Names(Index);  // "order number=marker id"
  return Numbers;
}
void TMapViewBridge::DeleteAllStations() { FView->DeleteAllStations(); }
void TMapViewBridge::DeleteStationsFromMapView(bool Visible, bool MarkOnly, bool OptAssist) {
  FView->DeleteStationsFromMapView(Visible, MarkOnly, OptAssist);
}
void TMapViewBridge::SetMapRect(const QStringList& Rect) { FView->SetMapRect(Rect); }
// The workspace passes colours as qint64 while the view takes int, so the value is cast down here
// and in the two methods below.
void TMapViewBridge::SetStationsInMap(int Shape, qint64 Color, const QString& Titles) {
  FView->SetStationsInMap(Shape, static_cast<int>(Color), Titles);
}
int TMapViewBridge::SetStationInMap(TStation* AStation, int Shape, qint64 Color,
                                    const QString& StationTitle) {
  return FView->SetStationInMap(AStation, Shape, static_cast<int>(Color), StationTitle);
}
// Does nothing when the view has no station list.
void TMapViewBridge::SetMapRectToStations() {
  if (FView->StationList) FView->SetMapRect(*FView->StationList);
}
bool TMapViewBridge::UpdateMEObject(int ID, int X, int Y, const QString& AText,
                                    const QString& ATitle, int Shape, qint64 Color) {
  return FView->UpdateMEObject(ID, X, Y, AText, ATitle, Shape, static_cast<int>(Color));
}
bool TMapViewBridge::DeleteMEObject(int ID) { return FView->DeleteMEObject(ID); }
bool TMapViewBridge::SelectStation(int AId, int SelectMode) {
  return FView->SelectStation(AId, SelectMode);
}
void TMapViewBridge::RefreshMap() { FView->RefreshMap(); }
void TMapViewBridge::SetStationInfo() { FView->SetStationInfo(); }
void TMapViewBridge::CreateMapEditor(const QString& LName) { FView->CreateMapEditor(LName); }
bool TMapViewBridge::OptimizeStationList(bool MapUpdate, quint8 FProfilMode, quint8 TimeFactor) {
  return FView->OptimizeStationList(MapUpdate, FProfilMode, TimeFactor);
}
bool TMapViewBridge::CalculateRoute(int OptMode) { return FView->CalculateRoute(OptMode); }
void TMapViewBridge::ZoomIn() { FView->ZoomIn(); }
void TMapViewBridge::ZoomOut() { FView->ZoomOut(); }
bool TMapViewBridge::ExportMap(const QString& JPGFile, int Width, int Height, double Rotation) {
  return FView->ExportMap(JPGFile, Width, Height, Rotation);
}
// The printer is set only for this call and is reset to null afterwards, so the view keeps no
// pointer to the caller's printer.
bool TMapViewBridge::PrintMap(QPrinter& Printer, int Copies) {
  FView->SetPrinter(&Printer);
  const bool Printed = FView->PrintMap(Copies);
  FView->SetPrinter(nullptr);
  return Printed;
}
// Returns an empty function when the view, its transform or its canvas is missing, or when any
// transform or drawing call fails. Otherwise it returns a mapper from map coordinates to positions
// on Painter.
std::function<QPointF(TPoint Map)> TMapViewBridge::DrawMap(QPainter& Painter, const QRect& Target) {
  const std::shared_ptr<IMapView> View = FView->GetIMapView();
  const std::shared_ptr<ITransform> Window = View ? View->Transform() : nullptr;
  const QWidget* Canvas = View ? View->Canvas() : nullptr;
  if (!Window || !Canvas) return {};
  // The picture shows the window's corners fitted into Target and then turned as the window
  // is; the same placement puts map points onto it.
  TPoint Corner0{0, 0};
  // The canvas size serves as the pixel position of the far corner. Both corners are converted in
  // place to map coordinates.
  TPoint Corner1{Canvas->width(), Canvas->height()};
  double Rotation = 0;
  if (Failed(Window->Transform(Corner0, CoordFmt::Pixel, CoordFmt::Map)) ||
      Failed(Window->Transform(Corner1, CoordFmt::Pixel, CoordFmt::Map)) ||
      Failed(View->GetRotation(Rotation)))
    return {};
  // The min/max pairs order the corners whichever way the transform turns the axes, so showSection
  // always gets a lower-left and upper-right pair.
  geo::Viewport Page(Target.width(), Target.height());
  if (!Page.showSection({std::min(Corner0.X, Corner1.X), std::min(Corner0.Y, Corner1.Y),
                         std::max(Corner0.X, Corner1.X), std::max(Corner0.Y, Corner1.Y)}))
    return {};
  Page.setRotation(Rotation);
  // The output mode is switched only around DrawInto and set back to 0 before the result is
  // checked, so a failed drawing also restores it.
  View->SetOutputMode(3);
  const bool Drawn = Succeeded(View->DrawInto(&Painter, Target));
  View->SetOutputMode(0);
  if (!Drawn) return {};
  // The viewport yields pixels relative to Target, and the captured origin moves them onto the
  // painter. For example, with Target at (100,50), a map point at viewport pixel (10,20) maps to
  // (110,70).
  return [Page, Origin = QPointF(Target.topLeft())](TPoint Map) {
    const geo::Point Pixel = Page.mapToPixel({Map.X, Map.Y});
    return Origin + QPointF(Pixel.x, Pixel.y);
  };
}

// FServer is built first as a member. The dialog is made only when the server reports ErrorNr 0;
// otherwise it stays null, and geocoding bridges get a null form.
TMapAdapterServer::TMapAdapterServer(const QString& MapPath) {
  // The choice dialog builds its own map view from this server, so it comes after it.
  if (FServer.ErrorNr == 0) FUserRequestForm = std::make_unique<TUserRequestForm>(FServer, MapPath);
}

TMapAdapterServer::~TMapAdapterServer() = default;

int TMapAdapterServer::ErrorNr() const { return FServer.ErrorNr; }

std::unique_ptr<TWorkspaceMapView> TMapAdapterServer::CreateMapView(QWidget* Host,
                                                                    const QString& MapPath) {
  // Takes ownership of the view the server creates and hands it to the bridge.
  std::unique_ptr<TMapView> View(FServer.CreateMapView(Host, MapPath));
  return std::make_unique<TMapViewBridge>(std::move(View));
}

// Yields null when the bridge's construction throws EGeocodingError; other exceptions propagate.
std::unique_ptr<TWorkspaceGeocoding> TMapAdapterServer::CreateGeocoding() {
  try {
    return std::make_unique<TGeocodingBridge>(FUserRequestForm.get());
  } catch (const EGeocodingError&) {
    return nullptr;
  }
}

// Objects that are not a TGeocodingBridge, null included, are left unchanged.
void TMapAdapterServer::ServeGeocoding(TWorkspaceGeocoding* Geocoding) {
  if (auto* Bridge = dynamic_cast<TGeocodingBridge*>(Geocoding))
    Bridge->Adapter().SetUserRequestForm(FUserRequestForm.get());
}

// The server is returned even when it failed; callers check ErrorNr.
std::unique_ptr<TMapAdapterServer> CreateMapAdapterServer(const QString& MapPath) {
  return std::make_unique<TMapAdapterServer>(MapPath);
}
