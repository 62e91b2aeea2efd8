#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text in the 8-bit Windows code page 1252 ("ANSI" on German Windows), which navigation
// software on Windows reads. A character outside the code page is written as the letter it is
// built on when that one fits (ő → o, ş → s, Ł stays unknown), otherwise as "?"; every such
// character is noted once in Replaced as "ő → o".
QByteArray ToWindows1252(const QString& Text, QStringList* Replaced = nullptr);
