// What the calendar hands out: the printable sheet of one day route and the appointments of
// the shown week for a technician's phone.
#include <QComboBox>
#include <QHash>
#include <QPdfWriter>
#include <QSet>
#include <algorithm>

#include "planning/mapserverdata.h"
#include "widgets/planner.h"
#include "workspace/calendarrules.h"
#include "workspace/dayroutesheet.h"
#include "workspace/icalendarfile.h"
#include "workspace/zeproutingform.h"

namespace {

// Whether the last listing was made for this day route: its station list holds exactly the
// day's orders.
bool ListingIsOfStops(const TStationList& Stations, const QList<TRouteStop>& Stops) {
  // toInt gives 0 for a station that is not a number, so only positive order numbers go into the
  // set. That keeps non-order entries of the station list out of the comparison.
  QSet<int> Listed;
  for (const QString& Number : Stations.ToStringList())
    if (Number.toInt() > 0) Listed.insert(Number.toInt());
  QSet<int> Day;
  for (const TRouteStop& Stop : Stops) Day.insert(Stop.AuftragId);
  // Sets ignore both order and duplicates. A day without stops never counts as listed, so a stale
  // listing is never printed for an empty day.
  return !Day.isEmpty() && Listed == Day;
}

// The rows of a day route's listing, values in the order of the listing's field names.
QList<QStringList> ListingRows(const TRoutingResultList* Listing) {
  QList<QStringList> Rows;
  if (!Listing) return Rows;
  for (int Index = 0; Index < Listing->Count(); ++Index)
    if (const auto* Row = dynamic_cast<const TStringList*>(Listing->Objects(Index)))
      Rows << Row->ToStringList();
  return Rows;
}

// Builds one calendar event for a planned order: the day plus the item's start and end times. The
// uid joins order id, start date and device id, so exporting the same order on the same day for
// the same technician again gives the same uid.
TCalendarEvent OrderEvent(const TPlannerItem& Item, TDateTime Day, const TRouteStop* Stop,
                          const QString& DeviceId) {
  TCalendarEvent Event;
  Event.Start = (Day + Item.ItemStartTime().Value()).ToQDateTime();
  Event.End = (Day + Item.ItemEndTime().Value()).ToQDateTime();
  Event.Uid = QStringLiteral("auftrag-%1-%2-%3@zeprouting")
                  .arg(Item.ID())
                  .arg(Event.Start.toString(QStringLiteral("yyyyMMdd")), DeviceId);
  Event.Summary = QStringLiteral("Auftrag %1").arg(Item.ID());
  Event.Description = Item.Text().join('\n');
  if (Stop) {
    if (!Stop->AuftragBez.isEmpty()) Event.Summary += QStringLiteral(": ") + Stop->AuftragBez;
    Event.Location = Stop->PostalAddress();
    // Geo is set only for a non-zero point, as the pair (Y, X) divided by 100000. For example, a Y
    // of 5012345 becomes 50.12345.
    if (Stop->Gps != TPoint{})
      Event.Geo = std::make_pair(Stop->Gps.Y / 100000.0, Stop->Gps.X / 100000.0);
  }
  return Event;
}

// Left, right, top and bottom of the stops' places with a margin around them, one per line.
QStringList SectionAround(const QList<TRouteStop>& Stops) {
  // Needs a non-empty list because of first(); the caller checks for that. The loop keeps the
  // bounding box of the Mercator points.
  int Left = Stops.first().Mercator.X, Right = Left;
  int Bottom = Stops.first().Mercator.Y, Top = Bottom;
  for (const TRouteStop& Stop : Stops) {
    Left = std::min(Left, Stop.Mercator.X);
    Right = std::max(Right, Stop.Mercator.X);
    Bottom = std::min(Bottom, Stop.Mercator.Y);
    Top = std::max(Top, Stop.Mercator.Y);
  }
  // The margin is an eighth of the larger extent, and at least 300. Example: a box 4000 wide and
  // 1600 high gives max(500, 200, 300) = 500.
  const int Margin = std::max({(Right - Left) / 8, (Top - Bottom) / 8, 300});
  // The order is left, right, top, bottom; top is the larger Y.
  return {QString::number(Left - Margin), QString::number(Right + Margin),
          QString::number(Top + Margin), QString::number(Bottom - Margin)};
}

}  // namespace

TDateTime TZEPRoutingForm::ColumnDate(int Column) const {
  // In week mode, column n is the n-th day from the Monday of PEPDate's week. In day mode, every
  // column is PEPDate's day.
  return WeekMode ? calendar::ColumnDate(PEPDate, Column) : DateOf(PEPDate);
}

QString TZEPRoutingForm::ColumnTechnician(int Column) const {
  // In week mode, every column belongs to the chosen technician. In day mode, column n is combo
  // entry n+1, because entry 0 is the empty entry.
  return ComboBox2->itemText(WeekMode ? ComboBox2->currentIndex() : Column + 1);
}

bool TZEPRoutingForm::PrintDayRouteSheet(int Column, const QString& FileName) {
  TDayRouteSheet Sheet;
  Sheet.Technician = ColumnTechnician(Column);
  Sheet.Date = ColumnDate(Column).ToQDate().toString(QStringLiteral("dd.MM.yyyy"));
  // AddOrderItem writes each order's column into the route table, so this filter yields that
  // column's orders.
  Sheet.Stops = SelectRouteStops(QStringLiteral("Route=%1").arg(Column));
  // The last listing is used only when its stations are exactly this day's orders. A listing made
  // for another column or day is left out.
  if (MapServerData->RoutingResultList &&
      ListingIsOfStops(*MapServerData->StationList, Sheet.Stops)) {
    Sheet.ListingFields = MapServerData->RoutingResultList->FieldNames;
    Sheet.ListingRows = ListingRows(MapServerData->RoutingResultList.get());
  }
  // The map shows the day's stops, so that the sheet's map is the day route's.
  if (MapView && !Sheet.Stops.isEmpty()) MapView->SetMapRect(SectionAround(Sheet.Stops));
  if (MapView)
    Sheet.DrawMap = [this](QPainter& Painter, const QRect& Target) {
      return MapView->DrawMap(Painter, Target);
    };
  QString Error;
  const bool Saved = WriteExportFile(
      FileName,
      [&Sheet](const QString& Pdf) {
        QPdfWriter Writer(Pdf);
        Writer.setPageSize(QPageSize(QPageSize::A4));
        Writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        Writer.setTitle(QStringLiteral("Tagesroute"));
        Writer.setCreator(QStringLiteral("ZEPRouting"));
        return Sheet.Paint(Writer);
      },
      Error);
  return ReportSaved(Saved, FileName, Error);
}

bool TZEPRoutingForm::SaveWeekAppointments(const QString& FileName) {
  // In day mode the columns are technicians rather than days, so there is no single technician's
  // week to export.
  if (!WeekMode) {
    ExportDialogs.ShowMessage(QString::fromUtf8(
        "Termine lassen sich nur in der Wochenansicht eines Monteurs speichern."));
    return false;
  }
  QHash<int, TRouteStop> StopOf;
  for (const TRouteStop& Stop : SelectRouteStops(QStringLiteral("AuftragId>0")))
    StopOf.insert(Stop.AuftragId, Stop);
  QList<TCalendarEvent> Events;
  const TPlannerItems& Items = Planner1->Items();
  for (int Index = 0; Index < Items.Count(); ++Index) {
    const TPlannerItem& Item = *Items.Items(Index);
    // Orders only: absences, fixed appointments and waiting times are no visits.
    if (Item.ID() <= 0 || (Item.Layer() & (FixedLayer | WaitTimeLayer)) != 0) continue;
    // An item outside the grid's columns has no date to give it.
    if (Item.ItemPos() < 0 || Item.ItemPos() >= Planner1->Positions()) continue;
    // An order without a route-table row still becomes an event, only without location and
    // coordinates.
    const auto Found = StopOf.constFind(Item.ID());
    Events << OrderEvent(Item, ColumnDate(Item.ItemPos()),
                         Found == StopOf.cend() ? nullptr : &*Found, MapServerData->DeviceId);
  }
  // Events are ordered by start, so the file lists the week chronologically whatever the item
  // order.
  std::sort(Events.begin(), Events.end(),
            [](const TCalendarEvent& A, const TCalendarEvent& B) { return A.Start < B.Start; });
  QString Error;
  const bool Saved =
      SaveExportFile(FileName, ICalendarFile(Events, QDateTime::currentDateTimeUtc()), Error);
  return ReportSaved(Saved, FileName, Error);
}
