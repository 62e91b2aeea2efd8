/*
 * Turns route-table rows into TRouteStop values and formats their addresses. The enum fixes the
 * field number of each column read. RouteStopsOf reads every row by those numbers and converts the
 * map coordinates to GPS with the given TTransform. Address and PostalAddress differ only in the
 * town text they pass to AddressWithTown.
 */
#include "workspace/routestop.h"

#include "sql/sqlfields.h"

namespace {

// Field numbers of the route table's column list.
enum TRouteColumn {
  // Field numbers are 1-based positions in the selection's column list, and the gaps are columns
  // not read here.
  kAuftragId = 1,
  kAuftragBez = 2,
  kXCoord = 5,
  kYCoord = 6,
  kPlz = 8,
  kTown = 9,
  kStreet = 11,
  kHouseNr = 12,
  kStayTime = 24,
  kArrivalTime = 25,
  kDistance = 26,
  kRoute = 30,
};

}  // namespace

QString TRouteStop::Address() const { return AddressWithTown(Town); }

// Street "Weg", HouseNr "30", Plz "95444" and Town "Bayreuth" give "Weg 30, 95444 Bayreuth". The
// inner trim drops the space when Plz is empty.
QString TRouteStop::PostalAddress() const { return AddressWithTown((Plz + ' ' + Town).trimmed()); }

QString TRouteStop::AddressWithTown(const QString& TownText) const {
  QString Text;
  if (!Street.isEmpty() && Street != QLatin1String("@")) Text = Street + ' ';
  // The outer trim removes the trailing space left by an empty HouseNr or TownText.
  return (Text + HouseNr + QStringLiteral(", ") + TownText).trimmed();
}

QList<TRouteStop> RouteStopsOf(const TADORecordsetPtr& Rows, const TTransform& Transform) {
  QList<TRouteStop> Stops;
  // SQLRecordCount is evaluated again on every pass, and rows are numbered from 1.
  for (int Row = 1; Row <= SQLRecordCount(Rows); ++Row) {
    TRouteStop Stop;
    Stop.AuftragId = SQLFieldInteger(Rows, Row, kAuftragId);
    Stop.Route = SQLFieldInteger(Rows, Row, kRoute);
    Stop.AuftragBez = SQLFieldString(Rows, Row, kAuftragBez);
    Stop.Plz = SQLFieldString(Rows, Row, kPlz);
    Stop.Town = SQLFieldString(Rows, Row, kTown);
    Stop.Street = SQLFieldString(Rows, Row, kStreet);
    Stop.HouseNr = SQLFieldString(Rows, Row, kHouseNr);
    Stop.StayTime = SQLFieldString(Rows, Row, kStayTime);
    Stop.ArrivalTime = SQLFieldString(Rows, Row, kArrivalTime);
    Stop.Distance = SQLFieldString(Rows, Row, kDistance);
    Stop.Mercator = {SQLFieldInteger(Rows, Row, kXCoord), SQLFieldInteger(Rows, Row, kYCoord)};
    // The GPS point is always derived from the Mercator point just read, so the two stay
    // consistent.
    Stop.Gps = Transform.TransMercatorToGPS(Stop.Mercator);
    Stops << Stop;
  }
  return Stops;
}
