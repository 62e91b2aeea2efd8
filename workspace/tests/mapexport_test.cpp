// Saving the map as a JPG picture (SpeedButton6) and printing it (SpeedButton5).
#include <QPrinter>

#include "workspace/tests/exportfixture.h"

namespace {

using MapExport = ExportTest;

// The expected ExportMap arguments are read from MapControl after the resize, so the test does not
// depend on a fixed layout size.
TEST_F(MapExport, SavesThePictureAtTheMapsSizeAndSaysSo) {
  Form->resize(900, 600);
  Answer = Path("karte.jpg");
  Form->SpeedButton[6]->click();
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Asked.first().Filters, QStringList{"JPG-Dateien (*.jpg)"});
  EXPECT_EQ(Asked.first().DefaultSuffix, "jpg");
  EXPECT_TRUE(Host.Calls.Log.contains(QStringLiteral("ExportMap(%1,%2,0)")
                                          .arg(Form->MapControl->width())
                                          .arg(Form->MapControl->height())));
  EXPECT_TRUE(Read(Answer).startsWith("\xFF\xD8"));  // a JPEG
  EXPECT_EQ(Form->StatusText(1), "Datei " + Answer + " wurde gespeichert");
  // The listing includes hidden entries, so any extra or temporary file left beside the picture
  // would fail the test.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{"karte.jpg"});
}

// The older file is written and closed in its own scope, so the export meets a complete file with
// known content.
TEST_F(MapExport, AFailedPictureKeepsTheOlderFileAndIsNotReportedAsSaved) {
  Answer = Path("karte.jpg");
  {
    QFile Older(Answer);
    ASSERT_TRUE(Older.open(QIODevice::WriteOnly));
    Older.write("alt");
  }
  Host.Calls.ExportFails = true;
  Form->ShowStatus("vorher", 1);
  Form->SpeedButton[6]->click();
  EXPECT_EQ(Read(Answer), "alt");
  EXPECT_EQ(Form->StatusText(1), "vorher");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains("karte.jpg"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList{"karte.jpg"});
}

TEST_F(MapExport, PrintsTheChosenCopiesOnlyWhenThePrintDialogIsConfirmed) {
  const struct {
    bool Confirmed;
    bool Fails;
    QString Printed;
    int MessageCount;
  } Cases[] = {
      {false, false, "", 0}, {true, false, "PrintMap(3)", 0}, {true, true, "PrintMap(3)", 1}};
  for (const auto& Case : Cases) {
    Host.Calls.Log.clear();
    Messages.clear();
    Host.Calls.PrintFails = Case.Fails;
    // Case is captured by reference and the dialog is replaced on each pass, so each click uses
    // that case's answer.
    Form->ExportDialogs.AskPrinter = [&Case](QPrinter& Printer) {
      Printer.setCopyCount(3);
      return Case.Confirmed;
    };
    Form->SpeedButton[5]->click();
    // Only PrintMap lines are joined, so the unconfirmed case expects an empty string.
    EXPECT_EQ(Host.Calls.Log.filter("PrintMap").join(','), Case.Printed) << Case.Confirmed;
    EXPECT_EQ(Messages.size(), Case.MessageCount) << Case.Confirmed << Case.Fails;
  }
}

}  // namespace
