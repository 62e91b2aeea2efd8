// What the calendar hands out: the week's appointments as an iCalendar file, read back by a
// real iCalendar parser, and the printable day route sheet as a PDF on the demo map.
#include <QDir>
#include <QProcess>

#include "workspace/tests/exportfixture.h"
#include "workspace/tests/realmaphost.h"

namespace {

// The demo town's places (Lindenau, on the demo map).
const TRouteTableRow kThursday[] = {
    {31, 3, "08.09.2016 08:00", QString::fromUtf8("Bahnhofstraße"), "3", "Lindenau", 50.20614,
     10.92972, "96201", QString::fromUtf8("Müller, Söhne; Heizung\\Wartung"), "1800", "2350"},
    {32, 3, "08.09.2016 09:30", "Marktplatz", "3", "Lindenau", 50.20748, 10.94363, "96201",
     "Bäckerei am Markt", "2700", "4310"},
    {33, 3, "08.09.2016 11:15", "Kirchweg", "3", "Lindenau", 50.21333, 10.92972, "96201",
     "Pfarramt", "3600", "6025"},
};

// Runs a Python program with Debian's interpreter (which has python3-icalendar).
QString Python(const QString& Program, const QStringList& Arguments) {
  QProcess Process;
  // Program is passed with -c, and Arguments follow it as sys.argv[1] onward.
  Process.start("/usr/bin/python3", QStringList{"-c", Program} + Arguments);
  if (!Process.waitForFinished(60000)) return "<timeout>";
  // Standard output and standard error are returned joined, so a Python traceback or a missing
  // module shows up in the failed comparison. A run longer than a minute gives "<timeout>"
  // instead.
  return QString::fromUtf8(Process.readAllStandardOutput()) +
         QString::fromUtf8(Process.readAllStandardError());
}

class WeekAppointments : public ExportTest {
 protected:
  // The seven day columns start on Monday 05.09.2016, so position 3 is Thursday 08.09 and position
  // 0 is Monday. Item times are minutes of the day: 480 to 510 is 08:00 to 08:30.
  void SetUpWeek() {
    Form->WeekMode = true;
    Form->PEPDate = EncodeDate(2016, 9, 7);  // a Wednesday: the week starts on 05.09.
    // The device id ends every event UID, as in auftrag-31-20160908-17.
    Form->MapServerData->DeviceId = "17";
    Form->Planner1->SetPositions(7);
    for (const TRouteTableRow& Row : kThursday) Insert(Row);
    AddItem(31, 3, PlannedLayer, 480, 510)->SetText({"Heizung warten", "Schlüssel beim Nachbarn"});
    // Long enough to be folded, with umlauts where a fold could split one.
    AddItem(32, 3, LoadedLayer, 570, 615)
        ->SetText({QString::fromUtf8("Brötchen für die Frühstückspause der Monteure, "
                                     "Schlüssel liegt im Büro über der Bäckerei; Hof über "
                                     "die Einfahrt Süd")});
    AddItem(33, 3, CompletedLayer, 675, 735);
    AddItem(40, 0, PlannedLayer, 600, 630);  // an order without a route-table row
    AddItem(-5, 1, FixedLayer, 0, 1439);     // an absence
    // Like the absence above, this wait-time item gets no event in the expected file.
    AddItem(31, 4, WaitTimeLayer, 510, 540);
  }
};

TEST_F(WeekAppointments, AnICalendarParserReadsEveryAppointmentOfTheWeek) {
  SetUpWeek();
  const QString File = Path("woche.ics");
  ASSERT_TRUE(Form->SaveWeekAppointments(File)) << Messages.join('\n').toStdString();
  EXPECT_EQ(Form->StatusText(1), "Datei " + File + " wurde gespeichert");

  // The reader prints one line per event, turns description line breaks into slashes and formats
  // the GEO pair to five places, so each event compares as a plain string.
  const QString Reader = R"(
import sys, icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for event in calendar.walk('VEVENT'):
    geo = event.get('GEO')
    print('|'.join([str(event['UID']), event.decoded('DTSTART').isoformat(),
                    event.decoded('DTEND').isoformat(), str(event['SUMMARY']),
                    str(event.get('LOCATION', '')),
                    '%.5f;%.5f' % (geo.latitude, geo.longitude) if geo else '',
                    str(event.get('DESCRIPTION', '')).replace('\n', '/')]))
)";
  // Only the four order appointments come back, with order 40 first on Monday. Order 40 has no
  // route-table row, so it has no location, position or description, and its last three fields are
  // empty. The commas, semicolon and backslash in order 31's summary survive only if the file
  // escaped them.
  EXPECT_EQ(Python(Reader, {File}).split('\n', Qt::SkipEmptyParts),
            QStringList({
                "auftrag-40-20160905-17@zeprouting|2016-09-05T10:00:00|2016-09-05T10:30:00|"
                "Auftrag 40|||",
                QString::fromUtf8("auftrag-31-20160908-17@zeprouting|2016-09-08T08:00:00|"
                                  "2016-09-08T08:30:00|Auftrag 31: Müller, Söhne; "
                                  "Heizung\\Wartung|Bahnhofstraße 3, 96201 Lindenau|"
                                  "50.20614;10.92972|Heizung warten/Schlüssel beim Nachbarn"),
                QString::fromUtf8("auftrag-32-20160908-17@zeprouting|2016-09-08T09:30:00|"
                                  "2016-09-08T10:15:00|Auftrag 32: Bäckerei am Markt|"
                                  "Marktplatz 3, 96201 Lindenau|50.20748;10.94363|"
                                  "Brötchen für die Frühstückspause der Monteure, Schlüssel "
                                  "liegt im Büro über der Bäckerei; Hof über die Einfahrt Süd"),
                QString::fromUtf8("auftrag-33-20160908-17@zeprouting|2016-09-08T11:15:00|"
                                  "2016-09-08T12:15:00|Auftrag 33: Pfarramt|"
                                  "Kirchweg 3, 96201 Lindenau|50.21333;10.92972|"),
            }));

  // Folding is checked on the raw bytes. Every content line must be at most 75 octets before its
  // CRLF, and continuation lines begin with a space after the CRLF.
  const QByteArray Ics = Read(File);
  EXPECT_TRUE(Ics.contains("\r\n ")) << "no line was folded";
  // Decoding each physical line as UTF-8 and encoding it again must give the same bytes. This
  // fails when a fold falls inside a multi-byte umlaut.
  for (const QByteArray& Line : Ics.split('\n')) {
    EXPECT_LE(Line.size(), 76) << Line.toStdString();  // 75 octets and the CR
    // Splitting on LF leaves the CR on each line; only the piece after the final CRLF is empty.
    if (!Line.isEmpty()) {
      EXPECT_TRUE(Line.endsWith('\r')) << Line.toStdString();
    }
    EXPECT_TRUE(QString::fromUtf8(Line).toUtf8() == Line) << "a character cut in two";
  }
}

// Outside week mode nothing is written: the call fails, no file appears and exactly one message
// names the week view.
TEST_F(WeekAppointments, OnlyTheWeekOfOneTechnicianIsSaved) {
  SetUpWeek();
  Form->WeekMode = false;
  EXPECT_FALSE(Form->SaveWeekAppointments(Path("tag.ics")));
  EXPECT_FALSE(QFile::exists(Path("tag.ics")));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains("Wochenansicht"));
}

class DayRouteSheet : public ExportFixture<TRealMapHost> {
 protected:
  // The listing of the route calculated last, in columns as the map component delivers them,
  // and the orders of the station list it was calculated for.
  void SetListing(const QStringList& Fields, const QList<QStringList>& Rows,
                  const QStringList& Orders) {
    auto& Listing = Form->MapServerData->RoutingResultList;
    // The listing is created only when the form holds none yet. Field names are set before the
    // rows, so each row's values line up with them by position.
    if (!Listing) Listing = std::make_unique<TRoutingResultList>();
    Listing->FieldNames = Fields;
    for (const QStringList& Values : Rows) {
      auto* Row = new TStringList(true);
      for (const QString& Value : Values) Row->Add(Value);
      Listing->AddObject(QString(), Row);
    }
    // Each order becomes a station keyed by its number, with the number also in field 0. The tests
    // below print a listing only when these stations match the sheet's orders.
    for (const QString& Number : Orders) {
      auto* Station = new TStation();
      Station->SetField(0, Number);
      Form->MapServerData->StationList->AddObject(Number, Station);
    }
  }
  // pdftotext with -layout writes to standard output through "-". simplified() collapses the
  // layout's runs of spaces and line breaks, so expected strings use one space between columns.
  static QString TextOf(const QString& Pdf) {
    QProcess Text;
    Text.start("pdftotext", {"-layout", Pdf, "-"});
    Text.waitForFinished(30000);
    return QString::fromUtf8(Text.readAllStandardOutput()).simplified();
  }
};

TEST_F(DayRouteSheet, APdfWithTechnicianDateMapAndTheStopsInArrivalOrder) {
  Form->resize(1000, 700);
  Form->WeekMode = true;
  Form->PEPDate = EncodeDate(2016, 9, 7);
  Form->ComboBox2->addItem("");
  Form->ComboBox2->addItem("Klaus Berger (Heizung)");
  Form->ComboBox2->setCurrentIndex(1);
  for (const TRouteTableRow& Row : kThursday) Insert(Row);
  // Order 34 is on Wednesday at position 2, so it must stay off Thursday's sheet, which is printed
  // for column 3.
  Insert({34, 2, "07.09.2016 10:00", "Andere", "1", "Lindenau", 50.2073, 10.93984});
  // The listing's stations 31, 32 and 33 are Thursday's orders, so its rows are printed as the
  // driving description.
  SetListing({"Comment", "Coordinates", "Desription", "DiffKm", "Km", "Time"},
             {{"", "1216722,6482052", "Wegpunkt 1", "0,00", "0,00", "08:00"},
              {"Marktplatz", "1218239,6482286", "Wegpunkt 2", "1,96", "1,96", "09:30"}},
             {"31", "32", "33"});

  const QString Pdf = Path("tagesroute.pdf");
  ASSERT_TRUE(Form->PrintDayRouteSheet(3, Pdf)) << Messages.join('\n').toStdString();
  EXPECT_EQ(Form->StatusText(1), "Datei " + Pdf + " wurde gespeichert");
  ASSERT_TRUE(Read(Pdf).startsWith("%PDF"));

  const QString Sheet = TextOf(Pdf);
  qsizetype At = 0;
  // Each text is searched from where the previous one was found, so they must appear in this
  // order. A missing text fails but leaves At unchanged, so later texts are still checked. Stop
  // lines show the stay as hours (1800 s is 00:30) and the last value as kilometres (2350 is 2,4).
  for (const QString& Expected :
       {QString("Tagesroute 08.09.2016"), QString("Klaus Berger (Heizung)"),
        QString::fromUtf8("08:00 31 Bahnhofstraße 3, Lindenau 00:30 2,4 km"),
        QString("09:30 32 Marktplatz 3, Lindenau 00:45 4,3 km"),
        QString("11:15 33 Kirchweg 3, Lindenau 01:00 6,0 km"),
        QString("Fahrtbeschreibung Zeit Beschreibung km km gesamt"),
        QString("08:00 Wegpunkt 1 0,00 0,00"), QString("09:30 Wegpunkt 2 1,96 1,96")}) {
    const qsizetype Found = Sheet.indexOf(Expected, At);
    EXPECT_GE(Found, At) << Expected.toStdString() << " in\n" << Sheet.toStdString();
    if (Found >= 0) At = Found;
  }
  EXPECT_FALSE(Sheet.contains("Andere"));
  EXPECT_FALSE(Sheet.contains("1216722")) << "coordinates are no reading for the driver";

  // The first page as a picture: the map must have been drawn (more than a few colours), with
  // the stops' red markers on it.
  QProcess Render;
  // Only page one is rendered, at 60 dpi, and pdftoppm names it with the prefix plus -1.png.
  Render.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", Pdf, Path("seite")});
  ASSERT_TRUE(Render.waitForFinished(60000));
  const QImage Page(Path("seite-1.png"));
  ASSERT_FALSE(Page.isNull());
  QSet<QRgb> Colours;
  int MarkerPixels = 0;
  // The band from a sixth to half of the page height is scanned for distinct colours and for
  // strongly red pixels.
  for (int Y = Page.height() / 6; Y < Page.height() / 2; ++Y)
    for (int X = 0; X < Page.width(); ++X) {
      const QColor Pixel = Page.pixelColor(X, Y);
      Colours.insert(Pixel.rgb());
      MarkerPixels += Pixel.red() > 180 && Pixel.green() < 80 && Pixel.blue() < 80;
    }
  EXPECT_GT(Colours.size(), 20);
  // More than 120 red pixels means about 40 per stop for the three stops.
  EXPECT_GT(MarkerPixels, 3 * 40) << "the three stops are not marked on the map";
  // Setting ZEP_SHEET_PICTURE writes the whole sheet as one 80 dpi PNG at that path for viewing.
  // It does not affect the result.
  if (!qEnvironmentVariableIsEmpty("ZEP_SHEET_PICTURE"))
    QProcess::execute("pdftoppm", {"-png", "-r", "80", "-singlefile", Pdf,
                                   qEnvironmentVariable("ZEP_SHEET_PICTURE")});
}

// The listing was calculated for station 34, not for this sheet's orders 31 to 33. The stops still
// print, but the listing's rows and the Fahrtbeschreibung heading are left out.
TEST_F(DayRouteSheet, TheListingOfAnotherRouteIsLeftOut) {
  for (const TRouteTableRow& Row : kThursday) Insert(Row);
  SetListing({"Desription", "Time"}, {{"Wegpunkt von Mittwoch", "10:00"}}, {"34"});

  const QString Pdf = Path("tagesroute.pdf");
  ASSERT_TRUE(Form->PrintDayRouteSheet(3, Pdf));
  const QString Sheet = TextOf(Pdf);
  EXPECT_TRUE(Sheet.contains("Kirchweg 3")) << Sheet.toStdString();
  EXPECT_FALSE(Sheet.contains("Mittwoch")) << Sheet.toStdString();
  EXPECT_FALSE(Sheet.contains("Fahrtbeschreibung")) << Sheet.toStdString();
}

// The folder fehlt does not exist, so printing fails with one message saying so. The scratch
// directory stays empty, hidden entries included.
TEST_F(DayRouteSheet, AnUnwritablePlaceLeavesNoFileAndSaysWhy) {
  EXPECT_FALSE(Form->PrintDayRouteSheet(0, Path("fehlt/tagesroute.pdf")));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains("existiert nicht"));
  EXPECT_TRUE(QDir(Dir.path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
}

}  // namespace
