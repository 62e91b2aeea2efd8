#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// A save dialog's question and answer.
struct TSaveRequest {
  QString Caption;
  QStringList Filters;  // "GPX-Datei (*.gpx)", …
  QString DefaultSuffix;
  QString FileName;     // the answer
  int FilterIndex = 1;  // the chosen filter, counted from 1
};

// The dialogs of the workspace's exports. Each is a function that a test can replace to answer
// without a modal dialog; the defaults are Qt's file and print dialogs and a message box.
struct TExportDialogs {
  explicit TExportDialogs(QWidget* Parent);

  // False when the user cancels. The default asks before an existing file is overwritten.
  std::function<bool(TSaveRequest& Request)> AskSaveFileName;
  // False when the user cancels; the printer then prints nothing.
  std::function<bool(QPrinter& Printer)> AskPrinter;
  std::function<void(const QString& Text)> ShowMessage;
};

// Writes Content to FileName under a temporary name and renames it into place, so that a
// failure leaves an existing file as it was and no half-written one behind. False with a
// German reason in Error.
bool SaveExportFile(const QString& FileName, const QByteArray& Content, QString& Error);

// Lets Write produce the file under a temporary name beside FileName (with FileName's suffix)
// and moves it into place when Write succeeds; otherwise nothing is left behind and an existing
// file stays as it was. False with a German reason in Error.
bool WriteExportFile(const QString& FileName, const std::function<bool(const QString&)>& Write,
                     QString& Error);

// Why FileName cannot be written, in German; empty when its folder is there and writable.
QString ExportFolderProblem(const QString& FileName);
