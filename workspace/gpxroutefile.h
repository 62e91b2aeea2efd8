#pragma once

#include <QByteArray>
#include <QList>

#include "workspace/routestop.h"

// A GPX 1.1 route file for navigation devices: one route per calendar column, named after its
// day, with one route point per stop named after its arrival time and address. UTF-8 without
// byte order mark, lines ending with CR LF; without stops only the frame.
QByteArray GpxRouteFile(const QList<TRouteStop>& Stops);
