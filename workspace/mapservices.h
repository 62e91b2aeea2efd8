#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/datetime.h"

class QPainter;
class QPointF;
class QPrinter;
class QRect;
class QWidget;
struct TPoint;
class TMapServerData;
class TStation;

// What the workspace needs of its map view, geocoding and routing adapters. The adapters of
// the map component serve these; the workspace knows nothing else of them, so it can be
// built and driven without a map.

class TWorkspaceGeocoding {
 public:
  virtual ~TWorkspaceGeocoding() = default;
  virtual void SetMapServerData(TMapServerData* Data) = 0;
  virtual bool CancelGeocoding() const = 0;
  virtual void SetCancelGeocoding(bool Value) = 0;
  virtual void SetGeocodingUserRequest(bool Value) = 0;
  virtual bool GeocodingStation(TStation* AStation, int GeocodingMode) = 0;
  virtual bool GeocodingStations(bool BreakOnError) = 0;
  // The noted choices, one line per order; emptied once they are posted.
  virtual QStringList GeocodingList() const = 0;
  virtual void ClearGeocodingList() = 0;
};

class TWorkspaceRouting {
 public:
  virtual ~TWorkspaceRouting() = default;
  virtual int ErrorNr() const = 0;
  virtual QString ErrorMsg() const = 0;
  virtual void SetMapServerData(TMapServerData* Data) = 0;
  virtual void DeleteRoute() = 0;
  virtual bool RoadMatching() = 0;
  virtual void SetStationsOptimizedValidDays(const QString& ValidDays) = 0;
  // A route through the hub's station list in list order; the answer comes later through
  // the event loop and calls AfterCalculatedProc, a failure calls nothing.
  virtual bool CalculateRoute(int OptimizeMode, bool DrawRoute, quint8 FProfilMode,
                              quint8 TimeFactor) = 0;
  // Duration (tens of seconds) and distance (metres) of route 0, the route through all
  // stations; reset to 0 together.
  virtual int RouteDuration() const = 0;
  virtual int RouteDistance() const = 0;
  virtual void ResetRouteResult() = 0;
  // "Fahrstrecke: … km; Fahrdauer: … h" of a route number.
  virtual QString GetRoutingResults(int RouteNr) const = 0;
  // The day the next optimisation plans; arrivals are dated from it.
  virtual void SetRoutingStartTime(TDateTime Value) = 0;
  // Starts the optimisation of the hub's station list; its end is told through
  // AfterStationsOptimizedExtProc (or AfterListedProc for two stations), never inside this call
  // except for a single station. False when the route lister refuses.
  virtual bool OptimizeStationSequenceExt(int OptimizeMode, int StartMonteur, int EndeMonteur,
                                          bool DefaultTimeWindow, quint8 FProfilMode,
                                          quint8 TimeFactor) = 0;
  // Stops a running optimisation; its end is still told, with an error number.
  virtual void CancelOptimizing() = 0;

  // The workspace's callbacks, set right before an operation and cleared when its chain ends.
  std::function<void()> AfterStationsOptimizedExtProc;
  std::function<void()> AfterListedProc;
  std::function<void()> AfterCalculatedProc;
};

class TWorkspaceMapView {
 public:
  virtual ~TWorkspaceMapView() = default;
  virtual void SetMapServerData(TMapServerData* Data) = 0;
  virtual void SelectInteractor(int Mode) = 0;
  virtual void SetGeocoding(TWorkspaceGeocoding* Geocoding) = 0;
  // A routing adapter of this view; check its ErrorNr before use.
  virtual std::unique_ptr<TWorkspaceRouting> CreateRouting() = 0;

  virtual void SetMapTitle(const QString& Title) = 0;
  virtual void SetShowStationCount(bool Value) = 0;
  virtual void SetCanCalculate(bool Value) = 0;
  virtual void SetSelectionMode(bool Value) = 0;
  virtual void SetSelectedStationsStayTime(double Days) = 0;
  // Order numbers of the selected stations.
  virtual QStringList SelectedStationList() const = 0;

  virtual void DeleteAllStations() = 0;
  virtual void DeleteStationsFromMapView(bool VisibleStations, bool MarkOnly,
                                         bool OptAssistMode) = 0;
  // Left, right, top and bottom in map coordinates, one per line.
  virtual void SetMapRect(const QStringList& Rect) = 0;
  virtual void SetStationsInMap(int Shape, qint64 Color, const QString& StationTitles) = 0;
  // One station's marker; answers its marker id (0 when it was not placed).
  virtual int SetStationInMap(TStation* AStation, int Shape, qint64 Color,
                              const QString& StationTitle) = 0;
  // The map shows the area of the hub's station list.
  virtual void SetMapRectToStations() = 0;
  virtual bool UpdateMEObject(int ID, int X, int Y, const QString& AText, const QString& ATitle,
                              int Shape, qint64 Color) = 0;
  virtual bool DeleteMEObject(int ID) = 0;
  // The marker of order AId: 0 selects, 1 unselects.
  virtual bool SelectStation(int AId, int SelectMode) = 0;
  virtual void RefreshMap() = 0;
  virtual void SetStationInfo() = 0;
  virtual void CreateMapEditor(const QString& LName) = 0;
  // Optimises the hub's station list through the view's routing adapter.
  virtual bool OptimizeStationList(bool MapUpdate, quint8 FProfilMode, quint8 TimeFactor) = 0;
  // Calculates and draws the route through the hub's station list.
  virtual bool CalculateRoute(int OptMode) = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;

  // Saves the map as a JPG picture of Width x Height pixels; false when it was not written.
  virtual bool ExportMap(const QString& JPGFile, int Width, int Height, double Rotation) = 0;
  // Prints the map Copies times on Printer.
  virtual bool PrintMap(QPrinter& Printer, int Copies) = 0;
  // Draws the map as it is shown into Target of Painter and answers where a point in map
  // coordinates lands there; an empty function when no map was drawn.
  virtual std::function<QPointF(TPoint Map)> DrawMap(QPainter& Painter, const QRect& Target) = 0;

  // The workspace's callbacks, cleared at the start of every page.
  std::function<void()> AfterSelectionChangedProc;
  std::function<void(int)> OptimizingProc;
  std::function<void(quint8)> CalculationProc;
};

// The objects the main window shares with every workspace: the map server that makes map
// views and the geocoding choice dialog that asks on behalf of the active workspace.
class TWorkspaceMapServer {
 public:
  virtual ~TWorkspaceMapServer() = default;
  virtual int ErrorNr() const = 0;
  virtual std::unique_ptr<TWorkspaceMapView> CreateMapView(QWidget* Host,
                                                           const QString& MapPath) = 0;
  virtual std::unique_ptr<TWorkspaceGeocoding> CreateGeocoding() = 0;
  // The choice dialog serves this workspace's geocoding from now on.
  virtual void ServeGeocoding(TWorkspaceGeocoding* Geocoding) = 0;
  // The map symbol pictures; symbol n + 1 marks the stations of calendar column n.
  virtual QList<QImage> MapSymbols() const = 0;
};
