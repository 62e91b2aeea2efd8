/*
 * Draws the calendar's 16-pixel pictures: round coloured badges with a white letter, one per
 * warning bit and in bit order, and map symbols shrunk to header size.
 */
#include "workspace/calendarpictures.h"

#include <QPainter>

namespace {

constexpr int Size = 16;

QPixmap Badge(const QColor& Fill, const QString& Glyph) {
  QPixmap Picture(Size, Size);
  Picture.fill(Qt::transparent);
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setPen(QPen(Fill.darker(150), 1));
  Painter.setBrush(Fill);
  // The half-pixel inset keeps the 1-pixel antialiased outline inside the picture.
  Painter.drawEllipse(QRectF(0.5, 0.5, Size - 1, Size - 1));
  QFont Font = Painter.font();
  Font.setPixelSize(11);
  Font.setBold(true);
  Painter.setFont(Font);
  Painter.setPen(Qt::white);
  Painter.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, Glyph);
  return Picture;
}

}  // namespace

QList<QPixmap> WarningPictures() {
  return {Badge(QColor(210, 40, 40), "!"), Badge(QColor(230, 120, 0), "2"),
          Badge(QColor(150, 60, 180), "1"), Badge(QColor(40, 110, 200), "@"),
          Badge(QColor(30, 150, 70), "T")};
}

QPixmap HeaderSymbol(const QImage& Symbol) {
  return QPixmap::fromImage(
      Symbol.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
