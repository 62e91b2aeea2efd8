#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "workspace/routestop.h"

// A CoPilot route file: one trip named after the first stop's day, a start stop at the first
// stop's place and then every stop with its arrival time and address; coordinates in
// millionths of a degree. Code page Windows-1252, lines ending with CR LF; without stops only
// the version line.
struct TCoPilotRouteFile {
  QByteArray Content;
  // Characters of the addresses that the code page lacks, with what was written instead.
  QStringList Replaced;
};

TCoPilotRouteFile CoPilotRouteFile(const QList<TRouteStop>& Stops);
