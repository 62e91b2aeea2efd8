/*
 * Supplies the workspace's default dialogs and writes export files through a temporary name.
 * ExportFolderProblem rejects a target before anything is written. WriteExportFile then lets a
 * writer fill a temporary file beside the target and renames it over the target. SaveExportFile
 * takes that path for bytes already in memory.
 */
#include "workspace/exportdialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

TExportDialogs::TExportDialogs(QWidget* Parent) {
  AskSaveFileName = [Parent](TSaveRequest& Request) {
    QFileDialog Dialog(Parent, Request.Caption);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setNameFilters(Request.Filters);
    Dialog.selectNameFilter(Request.Filters.value(0));
    Dialog.setDefaultSuffix(Request.DefaultSuffix);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    Request.FileName = Dialog.selectedFiles().first();
    // FilterIndex counts from 1; a filter missing from the list (indexOf −1) still gives 1.
    Request.FilterIndex =
        std::max(1, int(Request.Filters.indexOf(Dialog.selectedNameFilter())) + 1);
    return true;
  };
  AskPrinter = [Parent](QPrinter& Printer) {
    QPrintDialog Dialog(&Printer, Parent);
    return Dialog.exec() == QDialog::Accepted;
  };
  ShowMessage = [Parent](const QString& Text) {
    QMessageBox::warning(Parent, QStringLiteral("ZEPRouting"), Text);
  };
}

QString ExportFolderProblem(const QString& FileName) {
  const QFileInfo File(FileName);
  // The checks run from folder to file, so the first problem found is the one reported. An empty
  // or relative name has no folder to check.
  if (FileName.isEmpty() || File.isRelative())
    return QString::fromUtf8("Für die Datei \"%1\" ist kein Ordner gewählt.").arg(FileName);
  const QFileInfo Folder(File.absolutePath());
  if (!Folder.isDir())
    return QString::fromUtf8("Der Ordner %1 existiert nicht.").arg(Folder.filePath());
  if (!Folder.isWritable())
    return QString::fromUtf8("In den Ordner %1 darf nicht geschrieben werden.")
        .arg(Folder.filePath());
  if (File.exists() && !File.isWritable())
    return QString::fromUtf8("Die Datei %1 ist schreibgeschützt.").arg(FileName);
  return {};
}

bool SaveExportFile(const QString& FileName, const QByteArray& Content, QString& Error) {
  return WriteExportFile(
      FileName,
      [&Content](const QString& Temporary) {
        QFile File(Temporary);
        // Success needs every byte written and flushed; a short write fails.
        return File.open(QIODevice::WriteOnly) && File.write(Content) == Content.size() &&
               File.flush();
      },
      Error);
}

bool WriteExportFile(const QString& FileName, const std::function<bool(const QString&)>& Write,
                     QString& Error) {
  Error = ExportFolderProblem(FileName);
  if (!Error.isEmpty()) return false;
  const QFileInfo Target(FileName);
  // A new file gets the usual permissions, a replaced one keeps its own (the temporary file is
  // the owner's alone).
  const QFile::Permissions Permissions =
      Target.exists() ? Target.permissions()
                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  // The temporary file sits in the target's folder and carries its suffix; QTemporaryFile fills in
  // the XXXXXX.
  QTemporaryFile Temporary(Target.absolutePath() + QStringLiteral("/.zeprouting-XXXXXX.") +
                           Target.suffix());
  if (Temporary.open()) {
    // Opening reserves a unique name; closing it leaves the writer free to open the file itself.
    Temporary.close();
    // rename() replaces an existing file in one step.
    if (Write(Temporary.fileName()) && QFile::setPermissions(Temporary.fileName(), Permissions) &&
        std::rename(QFile::encodeName(Temporary.fileName()).constData(),
                    QFile::encodeName(FileName).constData()) == 0) {
      // Automatic removal is turned off only after a successful rename. On any failure the
      // temporary file is deleted when it goes out of scope.
      Temporary.setAutoRemove(false);
      return true;
    }
  }
  Error = QString::fromUtf8("Die Datei %1 konnte nicht gespeichert werden.").arg(FileName);
  return false;
}
