#pragma once

#include <QList>
#include <QString>

#include "geo/map/ttransform.h"
#include "sql/adorecordset.h"

// One order of a day route as the exports read it from the route table.
struct TRouteStop {
  int AuftragId = 0;
  int Route = 0;  // calendar column
  QString AuftragBez;
  QString Plz;
  QString Town;
  QString Street;
  QString HouseNr;
  QString StayTime;     // seconds, as stored
  QString ArrivalTime;  // "dd.mm.yyyy hh:nn"
  QString Distance;     // metres from the start of the route, as stored
  TPoint Mercator;      // map coordinates
  TPoint Gps;           // degrees × 100000: X longitude, Y latitude

  QString ArrivalDate() const { return ArrivalTime.mid(0, 10); }
  QString ArrivalClock() const { return ArrivalTime.mid(11, 5); }
  // "street house number, town", the street left out when it is empty or "@" (an address
  // known only by its town); trimmed.
  QString Address() const;
  // As Address, with the postal code before the town: for a calendar's place of a visit.
  QString PostalAddress() const;

 private:
  QString AddressWithTown(const QString& TownText) const;
};

// The rows of a route-table selection over the whole column list, in row order; the map
// coordinates converted to GPS (coordinates that are no numbers count as 0).
QList<TRouteStop> RouteStopsOf(const TADORecordsetPtr& Rows, const TTransform& Transform);
