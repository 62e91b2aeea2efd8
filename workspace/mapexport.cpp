// Saving the map as a picture (SpeedButton6) and printing it (SpeedButton5).
#include <QPrinter>

#include "workspace/zeproutingform.h"

void TZEPRoutingForm::SpeedButton6Click() {
  TSaveRequest Request;
  Request.Caption = QStringLiteral("Karte speichern");
  Request.Filters << QStringLiteral("JPG-Dateien (*.jpg)");
  Request.DefaultSuffix = QStringLiteral("jpg");
  if (!MapView || !ExportDialogs.AskSaveFileName(Request)) return;
  QString Error;
  // The map is exported under a temporary name at the size of the map control, so a failed export
  // leaves an existing picture as it was.
  const bool Saved = WriteExportFile(
      Request.FileName,
      [this](const QString& Picture) {
        return MapView->ExportMap(Picture, MapControl->width(), MapControl->height(), 0);
      },
      Error);
  ReportSaved(Saved, Request.FileName, Error);
}

void TZEPRoutingForm::SpeedButton5Click() {
  if (!MapView) return;
  // The print dialog can change the copy count, which PrintMap then receives.
  QPrinter Printer(QPrinter::HighResolution);
  if (!ExportDialogs.AskPrinter(Printer)) return;
  if (!MapView->PrintMap(Printer, Printer.copyCount()))
    ExportDialogs.ShowMessage(QStringLiteral("Die Karte konnte nicht gedruckt werden."));
}
