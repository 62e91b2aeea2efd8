/*
 * Paints a technician's day route sheet onto a paged device. Paint draws the title and subtitle,
 * then hands a page rectangle to the DrawMap callback. When that callback returns a projection,
 * MarkStops places numbered markers with it; otherwise the box reads "Keine Karte". TTablePainter
 * then lays out the stop table and the reduced driving listing from top to bottom. Its vertical
 * cursor FY carries over between calls and resets to 0 whenever a row would overflow the page and
 * a new page is started.
 */
#include "workspace/dayroutesheet.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// These six headings follow the order of StopCells and of the shares in kStopColumns.
const QStringList kStopHeader{"Nr.",     "Ankunft",    "Auftrag",
                              "Adresse", "Aufenthalt", "Strecke ab Start"};
// The columns of the driving listing that a reader of the sheet needs, with their headings;
// the listing holds many more (coordinates, segment ids, symbols).
const std::pair<const char*, const char*> kListingColumns[] = {
    {"Time", "Zeit"}, {"Desription", "Beschreibung"}, {"DiffKm", "km"}, {"Km", "km gesamt"}};
// Shares pair by index with kListingColumns and add up to 1.0 when all four columns are present; a
// missing column leaves its width unused on the right.
constexpr double kListingShares[] = {0.12, 0.58, 0.12, 0.18};
// Shares of the page width of the stop table's columns.
constexpr double kStopColumns[] = {0.05, 0.09, 0.09, 0.45, 0.12, 0.20};

// Converts a seconds string to hh:mm, dropping leftover seconds, so "5400" gives "01:30" and
// "3725" gives "01:02". Hours do not wrap, so "90000" gives "25:00". Text that is not a number, or
// a negative value, gives an empty cell.
QString HoursMinutes(const QString& Seconds) {
  bool IsNumber = false;
  const int Value = Seconds.toInt(&IsNumber);
  if (!IsNumber || Value < 0) return {};
  return QStringLiteral("%1:%2")
      .arg(Value / 3600, 2, 10, QChar('0'))
      .arg(Value / 60 % 60, 2, 10, QChar('0'));
}

QString Kilometres(const QString& Metres) {
  bool IsNumber = false;
  const double Value = Metres.toDouble(&IsNumber);
  if (!IsNumber || Metres.isEmpty()) return {};
  // Metres become kilometres with one German decimal, so "12345" gives "12,3 km".
  return QLocale(QLocale::German).toString(Value / 1000.0, 'f', 1) + QStringLiteral(" km");
}

// Paints rows of cells below each other, starting a new page when one does not fit.
class TTablePainter {
 public:
  TTablePainter(QPainter& Painter, QPagedPaintDevice& Device, int Top)
      : FPainter(Painter), FDevice(Device), FY(Top) {}

  void Heading(const QString& Text) { Row({Text}, {1.0}, true); }

  void Row(const QStringList& Cells, const QList<double>& Shares, bool Bold = false) {
    const QRect Page = FPainter.viewport();
    // Each row is 1.25 font heights tall, so a 16-pixel font gives 20.
    const int Height = FPainter.fontMetrics().height() * 5 / 4;
    // The check comes before drawing so a row is never split across pages.
    if (FY + Height > Page.height()) {
      FDevice.newPage();
      FY = 0;
    }
    QFont Font = FPainter.font();
    Font.setBold(Bold);
    FPainter.setFont(Font);
    int X = 0;
    // Cells without a share, or shares without a cell, are skipped.
    for (int Index = 0; Index < Cells.size() && Index < Shares.size(); ++Index) {
      const int Width = static_cast<int>(Page.width() * Shares.at(Index));
      const QString Text =
          FPainter.fontMetrics().elidedText(Cells.at(Index), Qt::ElideRight, Width - 8);
      FPainter.drawText(QRect(X, FY, Width - 8, Height), Qt::AlignLeft | Qt::AlignVCenter, Text);
      X += Width;
    }
    // The font is reset to regular so the next row starts unbolded.
    Font.setBold(false);
    FPainter.setFont(Font);
    FY += Height;
  }

  void Rule() {
    FPainter.drawLine(0, FY, FPainter.viewport().width(), FY);
    FY += FPainter.fontMetrics().height() / 4;
  }

  void Space() { FY += FPainter.fontMetrics().height(); }

 private:
  QPainter& FPainter;
  QPagedPaintDevice& FDevice;
  int FY;
};

// The listing's rows reduced to the columns of kListingColumns that it has, with their shares.
struct TListingTable {
  QStringList Heading;
  QList<double> Shares;
  QList<QStringList> Rows;
};

TListingTable ReadableListing(const QStringList& Fields, const QList<QStringList>& Rows) {
  TListingTable Table;
  QList<qsizetype> Taken;
  for (int Column = 0; Column < int(std::size(kListingColumns)); ++Column) {
    // Columns are matched by name and keep the order of kListingColumns; names absent from Fields
    // are left out together with their shares.
    const qsizetype Index = Fields.indexOf(QLatin1String(kListingColumns[Column].first));
    if (Index < 0) continue;
    Taken << Index;
    Table.Heading << QString::fromUtf8(kListingColumns[Column].second);
    Table.Shares << kListingShares[Column];
  }
  for (const QStringList& Row : Rows) {
    QStringList Cells;
    // value gives an empty string for a row shorter than the column index.
    for (qsizetype Index : Taken) Cells << Row.value(Index);
    Table.Rows << Cells;
  }
  return Table;
}

}  // namespace

QStringList TDayRouteSheet::StopCells(int Number, const TRouteStop& Stop) {
  return {QString::number(Number), Stop.ArrivalClock(),         QString::number(Stop.AuftragId),
          Stop.Address(),          HoursMinutes(Stop.StayTime), Kilometres(Stop.Distance)};
}

void TDayRouteSheet::MarkStops(QPainter& Painter, const QRect& MapArea,
                               const std::function<QPointF(TPoint)>& Place) const {
  // save and restore undo the clip and font changes, so Paint's following text is not clipped to
  // the map.
  Painter.save();
  Painter.setClipRect(MapArea);
  QFont Font = Painter.font();
  Font.setPointSize(8);
  Font.setBold(true);
  Painter.setFont(Font);
  // The marker's diameter is 1.5 line heights of the 8 pt bold font.
  const double Radius = Painter.fontMetrics().height() * 0.75;
  for (int Index = 0; Index < Stops.size(); ++Index) {
    const QPointF At = Place(Stops.at(Index).Mercator);
    const QRectF Marker(At.x() - Radius, At.y() - Radius, 2 * Radius, 2 * Radius);
    Painter.setPen(QPen(Qt::white, Radius / 5));
    Painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
    Painter.drawEllipse(Marker);
    Painter.setPen(Qt::white);
    Painter.drawText(Marker, Qt::AlignCenter, QString::number(Index + 1));
  }
  Painter.restore();
}

bool TDayRouteSheet::Paint(QPagedPaintDevice& Device) const {
  QPainter Painter;
  if (!Painter.begin(&Device)) return false;
  QFont Font(QStringLiteral("DejaVu Sans"), 10);
  Painter.setFont(Font);
  const QRect Page = Painter.viewport();

  Font.setPointSize(16);
  Font.setBold(true);
  Painter.setFont(Font);
  const int TitleHeight = Painter.fontMetrics().height() * 3 / 2;
  Painter.drawText(QRect(0, 0, Page.width(), TitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tagesroute %1").arg(Date));
  Font.setPointSize(12);
  Font.setBold(false);
  Painter.setFont(Font);
  const int LineHeight = Painter.fontMetrics().height() * 3 / 2;
  Painter.drawText(QRect(0, TitleHeight, Page.width(), LineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Monteur: %1    Stopps: %2").arg(Technician).arg(Stops.size()));

  const QRect MapArea(0, TitleHeight + LineHeight, Page.width(), Page.height() * 9 / 20);
  // "Keine Karte" is shown both when DrawMap is unset and when it returns an empty function.
  const auto Place = DrawMap ? DrawMap(Painter, MapArea) : nullptr;
  if (Place)
    MarkStops(Painter, MapArea, Place);
  else
    Painter.drawText(MapArea, Qt::AlignCenter, QStringLiteral("Keine Karte"));
  // Shrinking by one pixel keeps the right and bottom border lines inside the map area.
  Painter.drawRect(MapArea.adjusted(0, 0, -1, -1));

  Font.setPointSize(9);
  Painter.setFont(Font);
  TTablePainter Table(Painter, Device, MapArea.bottom() + LineHeight / 2);
  const QList<double> Shares(std::begin(kStopColumns), std::end(kStopColumns));
  Table.Row(kStopHeader, Shares, true);
  Table.Rule();
  for (int Index = 0; Index < Stops.size(); ++Index)
    Table.Row(StopCells(Index + 1, Stops.at(Index)), Shares);
  const TListingTable Listing = ReadableListing(ListingFields, ListingRows);
  // The listing section is painted only when it has rows and at least one known column.
  if (!Listing.Rows.isEmpty() && !Listing.Heading.isEmpty()) {
    Table.Space();
    Table.Heading(QStringLiteral("Fahrtbeschreibung"));
    Table.Row(Listing.Heading, Listing.Shares, true);
    Table.Rule();
    for (const QStringList& Row : Listing.Rows) Table.Row(Row, Listing.Shares);
  }
  return Painter.end();
}
