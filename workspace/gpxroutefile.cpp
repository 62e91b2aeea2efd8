/*
 * Builds the GPX text line by line. A route element opens at the first stop and again whenever a
 * stop's route number rises, so stops are expected grouped in ascending route order. A stop whose
 * number does not rise joins the open route.
 */
#include "workspace/gpxroutefile.h"

#include <QStringList>

namespace {

// Coordinates in degrees with five decimals and a point, whatever the locale says.
QString Degrees(int Hundredthousandths) {
  // Example: 4712345 gives "47.12345"; the replace turns a locale's decimal comma into a point.
  return QString::asprintf("%8.5f", Hundredthousandths / 100000.0).replace(',', '.');
}

}  // namespace

QByteArray GpxRouteFile(const QList<TRouteStop>& Stops) {
  QStringList Lines{
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"),
      QStringLiteral("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"ZEPRouting\" "
                     "version=\"1.1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
                     "http://www.topografix.com/GPX/1/1/gpx.xsd\">")};
  bool RouteOpen = false;
  int PreviousRoute = 0;
  for (const TRouteStop& Stop : Stops) {
    if (!RouteOpen || Stop.Route > PreviousRoute) {
      if (RouteOpen) Lines << QStringLiteral("</rte>");
      Lines << QStringLiteral("<rte>")
            << QStringLiteral("<name>Tagesroute %1</name>").arg(Stop.ArrivalDate().toHtmlEscaped());
      RouteOpen = true;
    }
    PreviousRoute = Stop.Route;
    Lines << QStringLiteral("<rtept lat=\"%1\" lon=\"%2\">")
                 .arg(Degrees(Stop.Gps.Y), Degrees(Stop.Gps.X))
          // Addresses are text, not markup: an "&" in a street must not break the file.
          << QStringLiteral("<name>%1</name>")
                 .arg((Stop.ArrivalClock() + ' ' + Stop.Address()).toHtmlEscaped())
          << QStringLiteral("</rtept>");
  }
  if (RouteOpen) Lines << QStringLiteral("</rte>");
  Lines << QStringLiteral("</gpx>");
  // The last line also ends with CR LF.
  return (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
