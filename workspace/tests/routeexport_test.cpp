// Saving the calendar's day routes for navigation devices through SpeedButton17: which rows,
// which format, and what the user is told.
#include <QRegularExpression>

#include "workspace/tests/exportfixture.h"

namespace {

// Fixture on top of ExportTest: its Insert, AddItem, Path and Read, the recorded save dialog
// (Asked, Answer, AnswerFilter) and the collected message boxes (Messages) are what these tests
// drive and check.
class RouteExport : public ExportTest {
 protected:
  // Orders of a week: two on Monday (column 0), three on Thursday (column 3), one on the last
  // calendar column, one in the waiting list and one outside the calendar.
  void InsertWeek() {
    // Each row gives order ID, calendar column, arrival, street, house number and town. In the
    // expected names, row 1 becomes "08:00 Hauptstraße 1, Lindenau", and the "@" street of row 2
    // becomes "09:30 , Eichenbrunn".
    const TRouteTableRow Rows[] = {
        {1, 0, "05.09.2016 08:00", "Hauptstraße", "1", "Lindenau"},
        {2, 0, "05.09.2016 09:30", "@", "", "Eichenbrunn"},
        {3, 3, "08.09.2016 10:00", "Fußweg", "3", "Müllheim"},
        {4, 3, "08.09.2016 08:30", "Erledigt", "4", "Lindenau"},
        {5, 3, "08.09.2016 11:00", "Weg", "5", "Lindenau"},
        {6, 28, "02.10.2016 07:00", "Spät", "6", "Lindenau"},
        {7, 99, "08.09.2016 12:00", "Warteliste", "7", "Lindenau"},
        {8, -1, "08.09.2016 13:00", "Außerhalb", "8", "Lindenau"},
    };
    for (const TRouteTableRow& Row : Rows) Insert(Row);
    // Order 1 is only planned, so it is still exported in the all-columns case.
    AddItem(1, 0, PlannedLayer);
    AddItem(4, 3, CompletedLayer);  // done: not driven to again
    AddItem(5, 1, CompletedLayer);  // completed on another day: its own column still counts
  }
  // Collects the text of every <name> element in file order, route names and stop names alike, so
  // one joined string checks both grouping and order.
  static QStringList Names(const QByteArray& Gpx) {
    QStringList Result;
    // The lazy ".*?" keeps two names on one line from being matched as one.
    static const QRegularExpression Name("<name>(.*?)</name>");
    // The file is decoded as UTF-8 so that umlauts compare equal to the fromUtf8 expectations.
    for (const auto& Match : Name.globalMatch(QString::fromUtf8(Gpx))) Result << Match.captured(1);
    return Result;
  }
};

// RouteNr picks the exported column: 0 exports every calendar column, and n exports column n-1, so
// 4 gives Thursday (column 3).
TEST_F(RouteExport, SavesTheChosenColumnOrAllColumnsWithoutCompletedOrders) {
  InsertWeek();
  // Thursday keeps 10:00 and 11:00 in arrival order. Order 4 (08:30) is completed in column 3 and
  // is left out. Orders 7 and 8 share the date but lie in the waiting list and outside the
  // calendar, so they are left out too.
  const QString Thursday = QString::fromUtf8(
      "Tagesroute 08.09.2016|10:00 Fußweg 3, Müllheim|"
      "11:00 Weg 5, Lindenau");
  // The offered filters differ by case: all columns offer only GPX, while a single column also
  // offers the CoPilot route.
  const struct {
    int RouteNr;
    QStringList Filters;
    QString Names;
  } Cases[] = {
      {0,
       {"GPX-Datei (*.gpx)"},
       QString::fromUtf8(
           "Tagesroute 05.09.2016|08:00 Hauptstraße 1, Lindenau|09:30 , Eichenbrunn|") +
           Thursday + QString::fromUtf8("|Tagesroute 02.10.2016|07:00 Spät 6, Lindenau")},
      {4, {"GPX-Datei (*.gpx)", "CoPilot-Route (*.trp)"}, Thursday},
  };
  for (const auto& Case : Cases) {
    // Cleared so that each click's dialog is counted on its own.
    Asked.clear();
    Form->MapServerData->RouteNr = Case.RouteNr;
    // Answer is the path the recorded dialog returns, so each case writes its own file.
    Answer = Path(QStringLiteral("woche%1.gpx").arg(Case.RouteNr));
    Form->SpeedButton[17]->click();
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked.first().Filters, Case.Filters) << Case.RouteNr;
    EXPECT_EQ(Asked.first().DefaultSuffix, "gpx");
    EXPECT_EQ(Asked.first().Caption,
              QString::fromUtf8("Tagesrouten für Navigationsgerät speichern"));
    EXPECT_EQ(Names(Read(Answer)).join('|'), Case.Names) << Case.RouteNr;
    // Status panel 1 names the written file.
    EXPECT_EQ(Form->StatusText(1), "Datei " + Answer + " wurde gespeichert");
    // Written under a temporary name of the owner's alone, the file still gets the usual rights.
    EXPECT_TRUE(QFileInfo(Answer).permissions().testFlag(QFile::ReadOther));
  }
  // Neither save may raise a message box.
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// AnswerFilter counts the offered filters from 1, so 2 chooses the CoPilot route.
TEST_F(RouteExport, TheSecondFilterSavesTheChosenColumnAsCoPilotRouteInWindows1252) {
  InsertWeek();
  Form->MapServerData->RouteNr = 4;
  Answer = Path("donnerstag.trp");
  AnswerFilter = 2;
  Form->SpeedButton[17]->click();
  const QByteArray File = Read(Answer);
  // The trip is named after the day, and lines end in CRLF.
  EXPECT_TRUE(File.startsWith("Data Version:1.9.1.1\r\nStart Trip=Tagesroute 08.09.2016\r\n"));
  QList<QByteArray> Cities;
  // trimmed() drops the "\r" that remains after splitting on "\n".
  for (const QByteArray& Line : File.split('\n'))
    if (Line.startsWith("City=")) Cities << Line.trimmed();
  // The first stop is named "Start". Fußweg and Müllheim appear as single-byte Windows-1252
  // characters, not as UTF-8.
  EXPECT_EQ(Cities, QList<QByteArray>({"City=Start", "City=10:00 Fu\xDFweg 3, M\xFCllheim",
                                       "City=11:00 Weg 5, Lindenau"}));
  EXPECT_TRUE(Messages.isEmpty());
}

// "ő" is not in the code page. It is written as "o", the message box names the replacement, and
// the file still counts as saved.
TEST_F(RouteExport, ReportsTheCharactersTheCoPilotRouteCannotHold) {
  Insert({1, 0, "05.09.2016 08:00", QString::fromUtf8("Fő utca"), "1", QString::fromUtf8("Győr")});
  Form->MapServerData->RouteNr = 1;
  Answer = Path("gyor.trp");
  AnswerFilter = 2;
  Form->SpeedButton[17]->click();
  EXPECT_TRUE(Read(Answer).contains("City=08:00 Fo utca 1, Gyor\r\n"));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains(QString::fromUtf8("ő → o")))
      << Messages.first().toStdString();
  EXPECT_EQ(Form->StatusText(1), "Datei " + Answer + " wurde gespeichert");
}

// Dropping table R1 makes the order selection fail. Filter 1 (GPX) still yields the bare frame
// ending in </gpx>, and filter 2 yields only the version line, with no route in either file.
TEST_F(RouteExport, AFailedSelectionStillWritesTheEmptyFileOfEachFormat) {
  Insert({1, 0, "05.09.2016 08:00", "A", "1", "X"});
  // On failure the SQL error is printed, so a broken setup is not mistaken for the behaviour under
  // test.
  ASSERT_TRUE(Direct.ExecSQLStatement("DROP TABLE R1")) << Direct.SQLErrorMsg.toStdString();
  Form->MapServerData->RouteNr = 1;
  const struct {
    int Filter;
    const char* Name;
    QByteArray Ending;
  } Cases[] = {{1, "leer.gpx", "gpx.xsd\">\r\n</gpx>\r\n"},
               {2, "leer.trp", "Data Version:1.9.1.1\r\n"}};
  for (const auto& Case : Cases) {
    Answer = Path(Case.Name);
    AnswerFilter = Case.Filter;
    Form->SpeedButton[17]->click();
    EXPECT_TRUE(Read(Answer).endsWith(Case.Ending)) << Case.Name;
    EXPECT_FALSE(Read(Answer).contains("rte")) << Case.Name;
  }
}

// An empty answer is a cancel and shows no message. A missing folder, a bare file name and an
// unwritable place each show one message. In every case the status text set beforehand stays.
TEST_F(RouteExport, CancelOrAnUnwritablePlaceWritesNothingAndSaysWhy) {
  Insert({1, 0, "05.09.2016 08:00", "A", "1", "X"});
  Form->ShowStatus("vorher", 1);
  const struct {
    QString Answer;
    QString Message;
  } Cases[] = {
      {"", ""},
      {Path("fehlt/route.gpx"), "existiert nicht"},
      {"route.gpx", "kein Ordner"},
      {"/proc/zeprouting-route.gpx", "konnte nicht gespeichert werden"},
  };
  for (const auto& Case : Cases) {
    Messages.clear();
    Answer = Case.Answer;
    Form->SpeedButton[17]->click();
    EXPECT_EQ(Form->StatusText(1), "vorher") << Case.Answer.toStdString();
    EXPECT_FALSE(QFile::exists(Case.Answer)) << Case.Answer.toStdString();
    if (Case.Message.isEmpty()) {
      EXPECT_TRUE(Messages.isEmpty());
    } else {
      ASSERT_EQ(Messages.size(), 1) << Case.Answer.toStdString();
      EXPECT_TRUE(Messages.first().contains(Case.Message)) << Messages.first().toStdString();
    }
  }
  // The temporary directory must be empty, hidden entries included, so no temporary file is left
  // behind by any case.
  EXPECT_TRUE(
      QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// Cases: order 4 has an item carrying the completed layer in column 3, so it is completed; it has
// no item in column 2. Order 9's first item in column 2 is only planned, so the later completed
// one does not count. Order 10's only item lies before 07:00. Order 11 has no item at all.
TEST_F(RouteExport, TheFirstItemOfAnOrderInTheShownRangeOfTheColumnDecidesWhetherItIsCompleted) {
  TPlannerDisplay& Shown = Form->Planner1->Display();
  // 420 minutes after midnight, divided by the display unit, gives the first shown row.
  Shown.SetDisplayStart(420 / Shown.DisplayUnit());  // from 07:00
  AddItem(4, 3, CompletedLayer | PlannedLayer);
  AddItem(9, 2, PlannedLayer);
  AddItem(9, 2, CompletedLayer);
  AddItem(10, 2, CompletedLayer, 300, 330);  // 05:00, before the shown range
  const struct {
    int ID;
    int Column;
    bool Completed;
  } Cases[] = {{4, 3, true}, {4, 2, false}, {9, 2, false}, {10, 2, false}, {11, 3, false}};
  for (const auto& Case : Cases)
    EXPECT_EQ(Form->IsCompletedItem(Case.ID, Case.Column), Case.Completed)
        << Case.ID << " in column " << Case.Column;
}

}  // namespace
