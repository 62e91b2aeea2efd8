// The GPX and CoPilot route files, byte for byte, and the GPX file as a real GPX reader
// (gpsbabel) sees it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <clocale>

#include "base/tests/printers.h"
#include "workspace/copilotroutefile.h"
#include "workspace/gpxroutefile.h"
#include "workspace/windows1252.h"

namespace {

// Builds a stop whose Gps holds longitude first, then latitude, each in hundred-thousandths of a
// degree; for example 13.40567 becomes 1340567.
TRouteStop Stop(int Route, const QString& Arrival, const QString& Street, const QString& HouseNr,
                const QString& Town, double Latitude, double Longitude) {
  TRouteStop Result;
  Result.Route = Route;
  Result.ArrivalTime = Arrival;
  Result.Street = Street;
  Result.HouseNr = HouseNr;
  Result.Town = Town;
  Result.Gps = {qRound(Longitude * 100000), qRound(Latitude * 100000)};
  return Result;
}

// Every GPX file starts with this XML declaration and a GPX 1.1 root with its schema location, all
// with CRLF line ends.
const QByteArray kGpxStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"ZEPRouting\" version=\"1.1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
    "http://www.topografix.com/GPX/1/1/gpx.xsd\">\r\n";

// Three stops of route 2 on one day, the last without a house number.
const QList<TRouteStop> kThreeOrders = {
    Stop(2, "08.09.2016 08:00", "Hauptstraße", "1", "Lindenau", 52.5, 13.4),
    Stop(2, "08.09.2016 09:30", "Am Markt", "12a", "Lindenau", 52.51234, 13.40567),
    Stop(2, "08.09.2016 11:15", "Weg", "", "Eichenbrunn", 52.6, 9.5)};

// One rte named after the arrival date. Each rtept has coordinates with five decimals, padded to
// eight characters (9.5 gives " 9.50000"), and a name of the form "time street number, town". An
// empty number leaves "Weg , Eichenbrunn".
TEST(GpxRouteFile, OneDayRouteOfThreeOrdersIsOneRouteInArrivalOrder) {
  const QByteArray Expected =
      kGpxStart +
      "<rte>\r\n<name>Tagesroute 08.09.2016</name>\r\n"
      "<rtept lat=\"52.50000\" lon=\"13.40000\">\r\n"
      "<name>08:00 Hauptstra\xC3\x9F"
      "e 1, Lindenau</name>\r\n</rtept>\r\n"
      "<rtept lat=\"52.51234\" lon=\"13.40567\">\r\n<name>09:30 Am Markt 12a, Lindenau</name>\r\n"
      "</rtept>\r\n"
      "<rtept lat=\"52.60000\" lon=\" 9.50000\">\r\n<name>11:15 Weg , Eichenbrunn</name>\r\n"
      "</rtept>\r\n</rte>\r\n</gpx>\r\n";
  EXPECT_EQ(GpxRouteFile(kThreeOrders), Expected);
}

// Every case must still begin with the frame and end by closing the last route and the gpx
// element.
TEST(GpxRouteFile, EdgeCases) {
  const struct {
    const char* Name;
    QList<TRouteStop> Stops;
    QByteArray Contains;
  } Cases[] = {
      {"two week columns give two routes in column order",
       {Stop(0, "05.09.2016 08:00", "A", "1", "X", 50, 10),
        Stop(3, "08.09.2016 08:00", "B", "2", "Y", 51, 11)},
       "<name>Tagesroute 05.09.2016</name>\r\n<rtept lat=\"50.00000\" lon=\"10.00000\">\r\n"
       "<name>08:00 A 1, X</name>\r\n</rtept>\r\n</rte>\r\n<rte>\r\n"
       "<name>Tagesroute 08.09.2016</name>\r\n"},
      {"a street \"@\" leaves time, blank, comma, blank and town",
       {Stop(1, "08.09.2016 09:30", "@", "", "Lindenau", 52, 13)},
       "<name>09:30 , Lindenau</name>"},
      {"umlauts and sharp s in UTF-8",
       {Stop(1, "08.09.2016 09:30", "Fußweg", "3", "Müllheim", 52, 13)},
       "<name>09:30 Fu\xC3\x9Fweg 3, M\xC3\xBCllheim</name>"},
      {"markup characters stay text",
       {Stop(1, "08.09.2016 09:30", "Müller & Söhne <Hof>", "1", "X", 52, 13)},
       "<name>09:30 M\xC3\xBCller &amp; S\xC3\xB6hne &lt;Hof&gt; 1, X</name>"},
      {"southern and western coordinates keep their sign",
       {Stop(1, "08.09.2016 09:30", "A", "1", "X", -33.86785, -151.20732)},
       "<rtept lat=\"-33.86785\" lon=\"-151.20732\">"},
  };
  for (const auto& Case : Cases) {
    const QByteArray File = GpxRouteFile(Case.Stops);
    EXPECT_TRUE(File.startsWith(kGpxStart)) << Case.Name;
    EXPECT_TRUE(File.contains(Case.Contains)) << Case.Name << "\n" << File.toStdString();
    EXPECT_TRUE(File.endsWith("</rte>\r\n</gpx>\r\n")) << Case.Name;
  }
}

// Without stops there is no rte, only the frame and its closing tag.
TEST(GpxRouteFile, WithoutStopsOnlyTheFrame) {
  EXPECT_EQ(GpxRouteFile({}), kGpxStart + "</gpx>\r\n");
}

// Both the C numeric locale and Qt's default locale are switched to German, where the decimal
// separator is a comma. Both are restored before the check, and the degrees must still use a
// point.
TEST(GpxRouteFile, DegreesHaveAPointUnderAGermanLocale) {
  // The result is copied because the string returned by setlocale may be overwritten by the next
  // setlocale call.
  const std::string Before = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
      << "the locale de_DE.UTF-8 is missing; scripts/setup generates it";
  // Confirms that the switch took effect, so output that followed the C locale would really show a
  // comma.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const QLocale DefaultBefore;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QByteArray File = GpxRouteFile({Stop(1, "08.09.2016 09:30", "A", "1", "X", 52.5, 7.25)});
  QLocale::setDefault(DefaultBefore);
  std::setlocale(LC_NUMERIC, Before.c_str());
  EXPECT_TRUE(File.contains("<rtept lat=\"52.50000\" lon=\" 7.25000\">")) << File.toStdString();
}

// Routes as "name: point; point", read from the GPX that gpsbabel writes after reading ours.
QStringList RoutesSeenByGpsbabel(const QByteArray& Gpx) {
  // The directory and the input file are removed when the function returns.
  QTemporaryDir Dir;
  const QString In = Dir.filePath("in.gpx");
  QFile File(In);
  // Failures return a marker string instead of routes, so the comparison in the test fails and
  // shows the cause.
  if (!File.open(QIODevice::WriteOnly) || File.write(Gpx) != Gpx.size()) return {"<no file>"};
  File.close();
  QProcess Babel;
  // -r keeps only routes. gpsbabel reads our file as GPX and writes GPX to standard output ("-F
  // -").
  Babel.start("gpsbabel", {"-r", "-i", "gpx", "-f", In, "-o", "gpx", "-F", "-"});
  // A run longer than 30 seconds or a non-zero exit gives a marker that includes gpsbabel's error
  // output.
  if (!Babel.waitForFinished(30000) || Babel.exitCode() != 0)
    return {"<gpsbabel failed: " + QString::fromLocal8Bit(Babel.readAllStandardError()) + ">"};
  QStringList Routes;
  QXmlStreamReader Xml(Babel.readAllStandardOutput());
  QString Point;
  while (!Xml.atEnd()) {
    Xml.readNext();
    if (!Xml.isStartElement()) continue;
    // Each rte starts a new entry; names met before the first rte are ignored.
    if (Xml.name() == QLatin1String("rte")) {
      Routes << QString();
    } else if (Xml.name() == QLatin1String("rtept")) {
      // The point is kept until its name arrives, formatted without padding, so " 9.50000" here
      // reads "9.50000".
      Point = QStringLiteral("%1,%2 ")
                  .arg(Xml.attributes().value("lat").toDouble(), 0, 'f', 5)
                  .arg(Xml.attributes().value("lon").toDouble(), 0, 'f', 5);
    } else if (Xml.name() == QLatin1String("name") && !Routes.isEmpty()) {
      const QString Name = Xml.readElementText();
      // A name with no pending point is the route name, giving "name:". A point's name gives ";
      // lat,lon name".
      Routes.last() += Point.isEmpty() ? Name + ":" : "; " + Point + Name;
      // Clearing stops the next route's name from being taken as a point.
      Point.clear();
    }
  }
  if (Xml.hasError()) Routes << "<XML error: " + Xml.errorString() + ">";
  return Routes;
}

// The file is first parsed with Qt to check its root namespace and that it is well-formed. The
// gpsbabel round trip then expects two routes, because the fourth stop lies in another column on
// 09.09.
TEST(GpxRouteFile, GpsbabelReadsTheSameRoutesPointsAndNames) {
  QList<TRouteStop> Stops = kThreeOrders;
  Stops << Stop(4, "09.09.2016 10:00", "Straße der Einheit", "7", "Weißenfels", 51.2, 11.97);
  QXmlStreamReader Xml(GpxRouteFile(Stops));
  ASSERT_TRUE(Xml.readNextStartElement());
  EXPECT_EQ(Xml.namespaceUri(), QLatin1String("http://www.topografix.com/GPX/1/1"));
  while (!Xml.atEnd()) Xml.readNext();
  EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();

  EXPECT_EQ(RoutesSeenByGpsbabel(GpxRouteFile(Stops)),
            QStringList({QString::fromUtf8("Tagesroute 08.09.2016:"
                                           "; 52.50000,13.40000 08:00 Hauptstraße 1, Lindenau"
                                           "; 52.51234,13.40567 09:30 Am Markt 12a, Lindenau"
                                           "; 52.60000,9.50000 11:15 Weg , Eichenbrunn"),
                         QString::fromUtf8("Tagesroute 09.09.2016:"
                                           "; 51.20000,11.97000 10:00 Straße der Einheit 7, "
                                           "Weißenfels")}));
}

// The file has a version line, an empty trip named after the day, then stop 0 "Start" at the first
// stop's place, then the numbered stops. Coordinates are given in millionths of a degree,
// longitude first: Gps 1340000 becomes 13400000.
TEST(CoPilotRouteFile, OneOrderAtNineThirty) {
  const TCoPilotRouteFile File =
      CoPilotRouteFile({Stop(3, "08.09.2016 09:30", "Fußweg", "3", "Müllheim", 52.5, 13.4)});
  EXPECT_EQ(File.Content,
            "Data Version:1.9.1.1\r\n"
            "Start Trip=Tagesroute 08.09.2016\r\nEnd Trip\r\n"
            "Start Stop=Stop 0\r\nCity=Start\r\nLongitude=13400000\r\nLatitude=52500000\r\n"
            "End Stop\r\n"
            "Start Stop=Stop 1\r\nCity=09:30 Fu\xDFweg 3, M\xFCllheim\r\nLongitude=13400000\r\n"
            "Latitude=52500000\r\nEnd Stop\r\n");
  EXPECT_TRUE(File.Replaced.isEmpty());
}

TEST(CoPilotRouteFile, StopsCountOnAndTheStartIsTheFirstStopsPlace) {
  const TCoPilotRouteFile File =
      CoPilotRouteFile({Stop(3, "08.09.2016 08:00", "@", "", "Lindenau", 52, 13),
                        Stop(3, "08.09.2016 10:00", "B", "2", "Y", -1.5, -2.25)});
  const QList<QByteArray> Lines = File.Content.split('\n');
  ASSERT_EQ(Lines.size(), 19);
  EXPECT_EQ(Lines.at(5), "Longitude=13000000\r");
  EXPECT_EQ(Lines.at(9), "City=08:00 , Lindenau\r");
  EXPECT_EQ(Lines.at(13), "Start Stop=Stop 2\r");
  EXPECT_EQ(Lines.at(15), "Longitude=-2250000\r");
  EXPECT_EQ(Lines.at(16), "Latitude=-1500000\r");
}

// Without stops the trip and all stops are omitted.
TEST(CoPilotRouteFile, WithoutStopsOnlyTheVersionLine) {
  EXPECT_EQ(CoPilotRouteFile({}).Content, "Data Version:1.9.1.1\r\n");
}

// Characters in the code page, including €, typographic quotes, the dash and Š, become one byte
// each. Others become a plain letter (ő to o, ź to z) or "?", and each is noted as "char →
// replacement" in order of appearance. The emoji, two UTF-16 units, gives one "?" and one note.
TEST(Windows1252, CharactersOutsideTheCodePageAreReplacedAndNoted) {
  const struct {
    QString Text;
    QByteArray Bytes;
    QStringList Replaced;
  } Cases[] = {
      {QString::fromUtf8("Straße Müll €"),
       "Stra\xDF"
       "e M\xFCll \x80",
       {}},
      {QString::fromUtf8("„Zitat“ – Š"), "\x84Zitat\x93 \x96 \x8A", {}},
      {QString::fromUtf8("Győr Kraków"), "Gyor Krak\xF3w", {QString::fromUtf8("ő → o")}},
      {QString::fromUtf8("Łódź 東京"),
       "?\xF3"
       "dz ??",
       {QString::fromUtf8("Ł → ?"), QString::fromUtf8("ź → z"), QString::fromUtf8("東 → ?"),
        QString::fromUtf8("京 → ?")}},
      {QString::fromUtf8("😀"), "?", {QString::fromUtf8("😀 → ?")}},
  };
  for (const auto& Case : Cases) {
    QStringList Replaced;
    EXPECT_EQ(ToWindows1252(Case.Text, &Replaced), Case.Bytes) << Case.Text.toStdString();
    EXPECT_EQ(Replaced, Case.Replaced) << Case.Text.toStdString();
  }
}

// Street and town both hold ő, but the replacement is noted only once.
TEST(CoPilotRouteFile, TellsWhichTownCharactersItReplaced) {
  const TCoPilotRouteFile File =
      CoPilotRouteFile({Stop(0, "08.09.2016 09:30", "Fő utca", "1", "Győr", 47.68, 17.63)});
  EXPECT_TRUE(File.Content.contains("City=09:30 Fo utca 1, Gyor\r\n"));
  EXPECT_EQ(File.Replaced, QStringList{QString::fromUtf8("ő → o")});
}

}  // namespace
