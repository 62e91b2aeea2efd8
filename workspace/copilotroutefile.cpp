/*
 * Builds a CoPilot route file as a list of lines, joins them and encodes the text as Windows-1252.
 * The lines are a version line, then, only when there are stops, a trip block, a start stop at the
 * first stop's coordinates, and one numbered block per stop. ToWindows1252 writes the characters
 * it had to replace into the result's Replaced list.
 */
#include "workspace/copilotroutefile.h"

#include "workspace/windows1252.h"

namespace {

QStringList StopLines(int Number, const QString& City, TPoint Gps) {
  return {QStringLiteral("Start Stop=Stop %1").arg(Number), City,
          QStringLiteral("Longitude=%1").arg(Gps.X * 10),
          QStringLiteral("Latitude=%1").arg(Gps.Y * 10), QStringLiteral("End Stop")};
}

}  // namespace

TCoPilotRouteFile CoPilotRouteFile(const QList<TRouteStop>& Stops) {
  QStringList Lines{QStringLiteral("Data Version:1.9.1.1")};
  if (!Stops.isEmpty()) {
    const TRouteStop& First = Stops.first();
    // The start stop takes number 0, so the real stops follow as 1 to n, and the start uses the
    // first stop's coordinates.
    Lines << QStringLiteral("Start Trip=Tagesroute %1").arg(First.ArrivalDate())
          << QStringLiteral("End Trip") << StopLines(0, QStringLiteral("City=Start"), First.Gps);
  }
  for (int Index = 0; Index < Stops.size(); ++Index) {
    const TRouteStop& Stop = Stops.at(Index);
    // trimmed removes the trailing space left by an empty address, so arrival "08:15" with no
    // address gives "City=08:15".
    const QString City =
        QStringLiteral("City=%1 %2").arg(Stop.ArrivalClock(), Stop.Address()).trimmed();
    Lines << StopLines(Index + 1, City, Stop.Gps);
  }
  TCoPilotRouteFile File;
  File.Content =
      ToWindows1252(Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &File.Replaced);
  return File;
}
