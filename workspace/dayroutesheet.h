#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "workspace/routestop.h"

class QPagedPaintDevice;
class QPainter;

// The printable sheet of one technician's day route: a title with technician and date, the
// map of the route, the stops in arrival order (arrival, order, address, stay, distance from
// the start) and, when the route was calculated, its driving listing. Rows that do not
// fit continue on further pages.
class TDayRouteSheet {
 public:
  QString Technician;
  QString Date;  // "dd.mm.yyyy"
  QList<TRouteStop> Stops;
  QStringList ListingFields;       // names of the driving listing's columns
  QList<QStringList> ListingRows;  // its rows, values in the order of ListingFields
  // Draws the map into a rectangle of the page and answers where map coordinates land there;
  // an empty function when there is no map. The stops are marked on it with their numbers.
  std::function<std::function<QPointF(TPoint Map)>(QPainter& Painter, const QRect& Target)> DrawMap;

  // Paints the sheet onto Device (a PDF writer or a printer); false when it cannot be painted.
  bool Paint(QPagedPaintDevice& Device) const;

  // The stop table's cells of one stop: number, arrival, order, address, stay, distance.
  static QStringList StopCells(int Number, const TRouteStop& Stop);

 private:
  // Numbered red markers of the stops at their places on the map.
  void MarkStops(QPainter& Painter, const QRect& MapArea,
                 const std::function<QPointF(TPoint)>& Place) const;
};
