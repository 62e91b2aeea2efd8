#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>

// The five warning pictures drawn in calendar items (time window missed, several orders at one
// place, window of an hour or less, letter sent, agreement or call-back), in bit order.
QList<QPixmap> WarningPictures();
// A map symbol scaled for a column header.
QPixmap HeaderSymbol(const QImage& Symbol);
