/*
 * One TMapCalls is both the record and the script of a test: every fake holds a reference to it,
 * appends a "Name(arguments)" line to Log for each call it sees, and takes its answers, error
 * numbers and failure flags from it. TFakeMapServer makes views and geocoders. A view makes the
 * routing adapter and keeps a pointer to it, and its OptimizeStationList and CalculateRoute
 * forward to that adapter. The routing answers later through single-shot timers bound to its own
 * QObject, so its callbacks run only once the event loop turns. Fakes that read the station list
 * need SetMapServerData before they are used.
 */
#pragma once

// A map server for tests that records what the workspace asks of its map view, geocoding and
// routing, and answers with fixed selections and geocoding notes.
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "planning/mapserverdata.h"
#include "workspace/mapservices.h"

struct TMapCalls {
  QStringList Log;  // one line per call, "Name(arguments)"
  // Returned unchanged by SelectedStationList.
  QStringList Selection;
  QStringList GeocodingNotes;  // what the geocoding adapter notes while it geocodes
  // Written by SetGeocodingUserRequest so that a test can see what the workspace asked for.
  bool UserRequest = false;
  // Nonzero also makes ErrorMsg return a fixed text.
  int RoutingErrorNr = 0;
  // Answers an optimisation (the station list as the hub holds it) before its end is told;
  // unset, the fake refuses every optimisation.
  std::function<void(TMapServerData& Data, TDateTime StartTime)> Optimiser;
  // Delays only optimisation answers; CalculateRoute always answers with a zero delay.
  int AnswerDelayMs = 0;
  int ServerErrorNr = 0;
  bool ExportFails = false;  // ExportMap answers false without writing
  // PrintMap still logs the call and then returns false.
  bool PrintFails = false;
  bool ThrowOnCreate = false;
  int DrivingDuration = 0;  // tens of seconds a calculated or optimised route drives
  int DrivingDistance = 0;  // and its metres
  bool RouteFails = false;  // a calculation that never answers
  // Pre-incremented by SetStationInMap, so the first marker handed out is 101.
  int NextMarker = 100;
};

// The recorded calls that start with Prefix.
inline QStringList CallsStartingWith(const TMapCalls& Calls, const QString& Prefix) {
  QStringList Found;
  for (const QString& Call : Calls.Log)
    if (Call.startsWith(Prefix)) Found << Call;
  return Found;
}

class TFakeGeocoding : public TWorkspaceGeocoding {
 public:
  explicit TFakeGeocoding(TMapCalls& Calls) : FCalls(Calls) {}
  void SetMapServerData(TMapServerData* Data) override { FData = Data; }
  bool CancelGeocoding() const override { return FCancel; }
  void SetCancelGeocoding(bool Value) override { FCancel = Value; }
  void SetGeocodingUserRequest(bool Value) override { FCalls.UserRequest = Value; }
  // Logs the station's field 0 and the mode, and reports success without changing the station.
  bool GeocodingStation(TStation* Station, int Mode) override {
    FCalls.Log << QStringLiteral("GeocodingStation(%1,%2)").arg(Station->Field(0)).arg(Mode);
    return true;
  }
  // Dereferences FData, so SetMapServerData must come first. The notes are appended on every call,
  // so two calls without ClearGeocodingList list them twice.
  bool GeocodingStations(bool BreakOnError) override {
    FCalls.Log << QStringLiteral("GeocodingStations(%1,%2)")
                      .arg(BreakOnError)
                      .arg(FData->StationList->Count());
    FList << FCalls.GeocodingNotes;
    return true;
  }
  QStringList GeocodingList() const override { return FList; }
  void ClearGeocodingList() override { FList.clear(); }

 private:
  TMapCalls& FCalls;
  TMapServerData* FData = nullptr;
  bool FCancel = false;
  QStringList FList;
};

class TFakeRouting : public TWorkspaceRouting {
 public:
  explicit TFakeRouting(TMapCalls& Calls) : FCalls(Calls) {}
  int ErrorNr() const override { return FCalls.RoutingErrorNr; }
  QString ErrorMsg() const override { return FCalls.RoutingErrorNr ? "Routingfehler" : ""; }
  void SetMapServerData(TMapServerData* Data) override { FData = Data; }
  void DeleteRoute() override { FCalls.Log << "DeleteRoute"; }
  bool RoadMatching() override {
    FCalls.Log << "RoadMatching";
    return true;
  }
  void SetStationsOptimizedValidDays(const QString&) override {}
  // Answers later through the event loop, like the route lister.
  bool CalculateRoute(int OptimizeMode, bool DrawRoute, quint8 Profil, quint8 Factor) override {
    FCalls.Log << QStringLiteral("CalculateRoute(%1,%2,%3,%4)")
                      .arg(OptimizeMode)
                      .arg(DrawRoute)
                      .arg(Profil)
                      .arg(Factor);
    if (FCalls.RouteFails) return false;
    // Duration and distance are read when the answer fires, not when the call is made, so a test
    // may change them in between.
    QTimer::singleShot(0, &FAnswers, [this] {
      FDuration = FCalls.DrivingDuration;
      FDistance = FCalls.DrivingDistance;
      if (AfterCalculatedProc) AfterCalculatedProc();
    });
    return true;
  }
  int RouteDuration() const override { return FDuration; }
  int RouteDistance() const override { return FDistance; }
  void ResetRouteResult() override { FDuration = FDistance = 0; }
  QString GetRoutingResults(int) const override {
    // The duration is kept in tens of seconds, so a DrivingDuration of 12 reads "Fahrdauer: 120
    // s".
    return QStringLiteral("Fahrdauer: %1 s").arg(FDuration * 10);
  }
  // Kept so that the Optimiser is given the start time set before the optimisation.
  void SetRoutingStartTime(TDateTime Value) override { FStart = Value; }
  // Answers through the event loop, as the route lister does.
  bool OptimizeStationSequenceExt(int, int, int, bool, quint8 FProfil, quint8 TimeFactor) override {
    FCalls.Log << QStringLiteral("Optimize(%1,%2,%3)")
                      .arg(FData->StationList->Count())
                      .arg(FProfil)
                      .arg(TimeFactor);
    if (!FCalls.Optimiser) return false;
    QTimer::singleShot(FCalls.AnswerDelayMs, &FAnswers, [this] {
      // The Optimiser rewrites the station data before AfterStationsOptimizedExtProc runs, so the
      // callback sees the new order.
      FCalls.Optimiser(*FData, FStart);
      FDuration = FCalls.DrivingDuration;
      FDistance = FCalls.DrivingDistance;
      if (AfterStationsOptimizedExtProc) AfterStationsOptimizedExtProc();
    });
    return true;
  }
  void CancelOptimizing() override { FCalls.Log << "CancelOptimizing"; }

 private:
  TMapCalls& FCalls;
  TMapServerData* FData = nullptr;
  TDateTime FStart;
  int FDuration = 0;
  int FDistance = 0;
  QObject FAnswers;  // pending answers go with the adapter
};

class TFakeMapView : public TWorkspaceMapView {
 public:
  explicit TFakeMapView(TMapCalls& Calls) : FCalls(Calls) {}
  void SetMapServerData(TMapServerData* Data) override { FData = Data; }
  void SelectInteractor(int Mode) override {
    FCalls.Log << QStringLiteral("SelectInteractor(%1)").arg(Mode);
  }
  void SetGeocoding(TWorkspaceGeocoding*) override {}
  // Ownership goes to the caller; Routing is a non-owning pointer to the most recently made
  // adapter, which the two forwarding methods below use.
  std::unique_ptr<TWorkspaceRouting> CreateRouting() override {
    auto Made = std::make_unique<TFakeRouting>(FCalls);
    Routing = Made.get();
    return Made;
  }
  TFakeRouting* Routing = nullptr;
  void SetMapTitle(const QString& Title) override { Record("SetMapTitle", Title); }
  void SetShowStationCount(bool Value) override { Record("SetShowStationCount", Value); }
  void SetCanCalculate(bool) override {}
  void SetSelectionMode(bool Value) override { Record("SetSelectionMode", Value); }
  // The days are logged with six decimals, so 30 minutes, 30/1440 days, appears as "0.020833".
  void SetSelectedStationsStayTime(double Days) override {
    Record("SetSelectedStationsStayTime", QString::number(Days, 'f', 6));
  }
  QStringList SelectedStationList() const override { return FCalls.Selection; }
  // Also empties the station list, so later SetStationsInMap lines log a count of 0.
  void DeleteAllStations() override {
    FCalls.Log << "DeleteAllStations";
    FData->StationList->Clear();
  }
  void DeleteStationsFromMapView(bool Visible, bool MarkOnly, bool OptAssist) override {
    FCalls.Log << QStringLiteral("DeleteStationsFromMapView(%1,%2,%3)")
                      .arg(Visible)
                      .arg(MarkOnly)
                      .arg(OptAssist);
  }
  void SetMapRect(const QStringList& Rect) override { Record("SetMapRect", Rect.join(',')); }
  void SetStationsInMap(int Shape, qint64 Color, const QString& Titles) override {
    FCalls.Log << QStringLiteral("SetStationsInMap(%1,%2,%3,%4)")
                      .arg(Shape)
                      .arg(Color)
                      .arg(Titles)
                      .arg(FData->StationList->Count());
  }
  int SetStationInMap(TStation* Station, int Shape, qint64 Color, const QString& Title) override {
    FCalls.Log << QStringLiteral("SetStationInMap(%1,%2,%3,%4)")
                      .arg(Station->Field(0))
                      .arg(Shape)
                      .arg(Color)
                      .arg(Title);
    return ++FCalls.NextMarker;
  }
  void SetMapRectToStations() override { FCalls.Log << "SetMapRectToStations"; }
  bool UpdateMEObject(int ID, int, int, const QString& Text, const QString&, int Shape,
                      qint64 Color) override {
    FCalls.Log
        << QStringLiteral("UpdateMEObject(%1,%2,%3,%4)").arg(ID).arg(Text).arg(Shape).arg(Color);
    return true;
  }
  bool DeleteMEObject(int ID) override {
    FCalls.Log << QStringLiteral("DeleteMEObject(%1)").arg(ID);
    return true;
  }
  bool SelectStation(int AId, int Mode) override {
    FCalls.Log << QStringLiteral("SelectStation(%1,%2)").arg(AId).arg(Mode);
    return true;
  }
  void RefreshMap() override { FCalls.Log << "RefreshMap"; }
  void SetStationInfo() override { FCalls.Log << "SetStationInfo"; }
  void CreateMapEditor(const QString& Name) override { Record("CreateMapEditor", Name); }
  // Without a routing made, this returns false. Otherwise it forwards fixed mode arguments 1, 0,
  // 0, false.
  bool OptimizeStationList(bool, quint8 FProfil, quint8 TimeFactor) override {
    return Routing && Routing->OptimizeStationSequenceExt(1, 0, 0, false, FProfil, TimeFactor);
  }
  bool CalculateRoute(int OptMode) override {
    // Always asks the routing to draw, with profile 0 and factor 75.
    return Routing && Routing->CalculateRoute(OptMode, true, 0, 75);
  }
  void ZoomIn() override { FCalls.Log << "ZoomIn"; }
  void ZoomOut() override { FCalls.Log << "ZoomOut"; }
  // Writes a small picture, as the real view would.
  bool ExportMap(const QString& File, int Width, int Height, double Rotation) override {
    FCalls.Log << QStringLiteral("ExportMap(%1,%2,%3)").arg(Width).arg(Height).arg(Rotation);
    if (FCalls.ExportFails) return false;
    QImage Picture(8, 8, QImage::Format_RGB32);
    Picture.fill(Qt::darkGreen);
    return Picture.save(File, "JPG");
  }
  bool PrintMap(QPrinter&, int Copies) override {
    FCalls.Log << QStringLiteral("PrintMap(%1)").arg(Copies);
    return !FCalls.PrintFails;
  }
  // A plain area on which every point lands in the middle.
  std::function<QPointF(TPoint)> DrawMap(QPainter& Painter, const QRect& Target) override {
    Painter.fillRect(Target, QColor(170, 211, 223));
    // The centre is captured by value, so the returned function stays usable after the painter is
    // gone.
    return [Centre = QRectF(Target).center()](TPoint) { return Centre; };
  }

 private:
  void Record(const char* Name, const QString& Value) {
    FCalls.Log << QStringLiteral("%1(%2)").arg(QLatin1String(Name), Value);
  }
  // A bool is logged as 1 or 0, e.g. "SetSelectionMode(1)".
  void Record(const char* Name, bool Value) { Record(Name, QString::number(Value)); }
  TMapCalls& FCalls;
  TMapServerData* FData = nullptr;
};

class TFakeMapServer : public TWorkspaceMapServer {
 public:
  explicit TFakeMapServer(TMapCalls& Calls) : FCalls(Calls) {}
  int ErrorNr() const override { return FCalls.ServerErrorNr; }
  // Each view made shares this server's TMapCalls, so all their calls land in the same Log.
  std::unique_ptr<TWorkspaceMapView> CreateMapView(QWidget*, const QString&) override {
    return std::make_unique<TFakeMapView>(FCalls);
  }
  std::unique_ptr<TWorkspaceGeocoding> CreateGeocoding() override {
    return std::make_unique<TFakeGeocoding>(FCalls);
  }
  // Kept only so that a test can check which geocoder was served.
  void ServeGeocoding(TWorkspaceGeocoding* Geocoding) override { Served = Geocoding; }
  QList<QImage> MapSymbols() const override {
    QList<QImage> Symbols;
    for (int Index = 0; Index < 32; ++Index) {
      QImage Symbol(12, 12, QImage::Format_RGB32);
      // The hue steps by 11 degrees, so index 31 gets 341 and the 32 symbols all have different
      // colours.
      Symbol.fill(QColor::fromHsv(Index * 11 % 360, 200, 220));
      Symbols << Symbol;
    }
    return Symbols;
  }
  TWorkspaceGeocoding* Served = nullptr;

 private:
  TMapCalls& FCalls;
};
