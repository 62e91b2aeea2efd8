// Saving the calendar's day routes for navigation devices (SpeedButton17).
#include "planning/mapserverdata.h"
#include "widgets/planner.h"
#include "workspace/copilotroutefile.h"
#include "workspace/gpxroutefile.h"
#include "workspace/zeproutingform.h"

namespace {

constexpr int kLastCalendarColumn = 28;

}  // namespace

// Walks the planner items of one column within the displayed time range and answers from the first
// item whose ID matches, by testing its CompletedLayer bit. An ID with no item in that column and
// range counts as not completed, so such a stop stays in the export.
bool TZEPRoutingForm::IsCompletedItem(int ID, int Column) {
  TPlannerItems& Items = Planner1->Items();
  const TPlannerDisplay& Shown = Planner1->Display();
  const int Begin = Shown.DisplayStart();
  // Begin and End span the displayed range, with End one past DisplayEnd.
  const int End = Shown.DisplayEnd() + 1;
  for (TPlannerItem* Item = Items.FindFirst(Begin, End, Column); Item;
       Item = Items.FindNext(Begin, End, Column))
    if (Item->ID() == ID) return (Item->Layer() & CompletedLayer) != 0;
  return false;
}

// Success goes to status slot 1, and failure shows Error in a message dialog. Saved is returned
// unchanged, so the caller can run follow-ups only after a successful save.
bool TZEPRoutingForm::ReportSaved(bool Saved, const QString& FileName, const QString& Error) {
  if (Saved)
    ShowStatus(QStringLiteral("Datei %1 wurde gespeichert").arg(FileName), 1);
  else
    ExportDialogs.ShowMessage(Error);
  return Saved;
}

// Selects the route table's FListRoute column list, ordered by Route and then ArrivalTime, and
// hands the rows to RouteStopsOf, which reads them by field number. A failed select yields an
// empty list.
QList<TRouteStop> TZEPRoutingForm::SelectRouteStops(const QString& SQLWhere) {
  if (!MapServerData->SelectDBData(MapServerData->FListRoute, SQLWhere,
                                   QStringLiteral("Route,ArrivalTime")))
    return {};
  const TTransform Transform;
  return RouteStopsOf(MapServerData->Q, Transform);
}

// A RouteNr above 0 picks the single column RouteNr - 1: for RouteNr 3 the condition is "Route=2".
// Any other RouteNr takes every column from 0 to kLastCalendarColumn. In both cases, stops whose
// planner item is completed are dropped.
QList<TRouteStop> TZEPRoutingForm::DayRouteStopsToExport() {
  const int RouteNr = MapServerData->RouteNr;
  const QString Where =
      RouteNr > 0 ? QStringLiteral("Route=%1").arg(RouteNr - 1)
                  : QStringLiteral("(Route between %1 and %2)").arg(0).arg(kLastCalendarColumn);
  QList<TRouteStop> Stops = SelectRouteStops(Where);
  Stops.removeIf(
      [this](const TRouteStop& Stop) { return IsCompletedItem(Stop.AuftragId, Stop.Route); });
  return Stops;
}

void TZEPRoutingForm::SpeedButton17Click() {
  TSaveRequest Request;
  Request.Caption = QString::fromUtf8("Tagesrouten für Navigationsgerät speichern");
  Request.Filters << QStringLiteral("GPX-Datei (*.gpx)");
  // The CoPilot filter is added second and only for a single route, so it is FilterIndex 2 only
  // when RouteNr > 0.
  if (MapServerData->RouteNr > 0) Request.Filters << QStringLiteral("CoPilot-Route (*.trp)");
  Request.DefaultSuffix = QStringLiteral("gpx");
  if (!ExportDialogs.AskSaveFileName(Request)) return;

  const QList<TRouteStop> Stops = DayRouteStopsToExport();
  QByteArray Content;
  QStringList Replaced;
  // Any choice other than the CoPilot filter of a single route writes GPX, and the GPX path leaves
  // Replaced empty.
  if (Request.FilterIndex == 2 && MapServerData->RouteNr > 0) {
    TCoPilotRouteFile File = CoPilotRouteFile(Stops);
    Content = File.Content;
    Replaced = File.Replaced;
  } else {
    Content = GpxRouteFile(Stops);
  }
  QString Error;
  const bool Saved = SaveExportFile(Request.FileName, Content, Error);
  // The notice about replaced address characters appears only after the file was actually saved.
  if (ReportSaved(Saved, Request.FileName, Error) && !Replaced.isEmpty())
    ExportDialogs.ShowMessage(
        QString::fromUtf8("Die CoPilot-Route kennt nicht alle Zeichen der Adressen; ersetzt "
                          "wurden: %1")
            .arg(Replaced.join(QStringLiteral(", "))));
}
