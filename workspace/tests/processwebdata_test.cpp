// The dispatcher with a recording map server: what each workflow asks of the map, the
// geocoding and the hub. Pages come as blocks read straight into the hub.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEngineView>

#include "planning/mapserverdata.h"
#include "workspace/tests/testhost.h"
#include "workspace/zeproutingformvariants.h"

namespace {

// The set-up page names its workflow 1000, since a workflow line of 0 means no workflow.
QString Block(int Workflow, const QStringList& Rows) {
  // Rows go into a plain block that ReadMapServerData takes straight, without a page server.
  return QStringLiteral("<p>\n[ZEPRouting]\n%1\n%2\n[ZEPRouting]\n</p>")
      .arg(Workflow == 0 ? 1000 : Workflow)
      .arg(Rows.join('\n'));
}

// The same order row as the run tests, without the trailing arrival field.
QString Order(int Number, const QString& Street) {
  return QStringLiteral("%1~Kunde %1~D~95444~Bayreuth~%2~1800~27000~72000~1")
      .arg(Number)
      .arg(Street);
}

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = TZEPRoutingForm::Create<TZEPRoutingFormRegister>(Host);
    // Cleared after creation, so only calls made by a dispatch are checked.
    Host.Calls.Log.clear();
  }
  void TearDown() override { delete Form; }
  void Dispatch(int Workflow, const QStringList& Rows) {
    // The block is read into the hub first, and then ProcessWebData acts on what it holds.
    Form->MapServerData->ReadMapServerData(Block(Workflow, Rows));
    Form->ProcessWebData();
  }
  // Picks the logged host calls that begin with the prefix.
  QStringList Calls(const QString& Prefix) const { return CallsStartingWith(Host.Calls, Prefix); }
  TTestHost Host;
  TZEPRoutingFormRegister* Form = nullptr;
};

TEST_F(Dispatcher, SetUpTakesAddressMapAreaAndRouteTable) {
  // The four Q2 values reach SetMapRect in their row order, and Q3R1 4711 becomes route table
  // "R4711".
  Dispatch(0, {"Q1R1=http://127.0.0.1:9/app", "Q2R1=1000", "Q2R2=2000", "Q2R3=3000", "Q2R4=4000",
               "Q3R1=4711"});
  EXPECT_EQ(Form->WebAppURL, "http://127.0.0.1:9/app");
  EXPECT_EQ(Calls("SetMapRect"), QStringList{"SetMapRect(1000,2000,3000,4000)"});
  EXPECT_EQ(Form->MapServerData->RouteTable, "R4711");
  // The page title equals the (empty) caption: nothing renamed, no editor layer.
  EXPECT_TRUE(Calls("CreateMapEditor").isEmpty());
  EXPECT_TRUE(Host.Calls.Log.contains("DeleteAllStations"));
  EXPECT_TRUE(Host.Calls.Log.contains("DeleteRoute"));
  EXPECT_EQ(Calls("SetShowStationCount"), QStringList{"SetShowStationCount(0)"});
}

TEST_F(Dispatcher, SetUpRefusesAddressesThatAreNoWebAddresses) {
  // Each refused address leaves WebAppURL empty and puts the address message into the status of
  // browser 1.
  for (const QString& Address :
       {QString("file:///etc/passwd"), QString("javascript:alert(1)"), QString("kein Link")}) {
    Dispatch(0, {"Q1R1=" + Address});
    EXPECT_EQ(Form->WebAppURL, "") << Address.toStdString();
    EXPECT_TRUE(Form->StatusText(1).contains(QString::fromUtf8("keine gültige Adresse")));
  }
}

TEST_F(Dispatcher, SetUpRenamesFromThePageTitleAndCreatesTheEditorLayer) {
  QSignalSpy Loaded(Form->WebBrowser1, &QWebEngineView::loadFinished);
  Form->WebBrowser1->setHtml("<html><head><title>Touren Nord</title></head><body></body></html>");
  // QSignalSpy::wait takes milliseconds, so this allows up to 20 seconds for the page to load.
  ASSERT_TRUE(Loaded.wait(20000));
  Dispatch(0, {"Q3R1=1"});
  EXPECT_EQ(Form->Caption, "Touren Nord");
  EXPECT_EQ(Host.List.itemText(0), "Touren Nord");
  // The layer name is the title followed by the Q3R1 value in parentheses.
  EXPECT_EQ(Calls("CreateMapEditor"), QStringList{"CreateMapEditor(Touren Nord (1))"});
  Host.Calls.Log.clear();
  // The same title a second time creates no second editor layer.
  Dispatch(0, {"Q3R1=1"});
  EXPECT_TRUE(Calls("CreateMapEditor").isEmpty());
}

TEST_F(Dispatcher, OrderListAsksTheUserOnlyWhenQueryTwoSaysX) {
  const struct {
    QStringList Q2;
    bool Asks;
  } Cases[] = {{{"Q2R1=X"}, true}, {{}, false}, {{"Q2R1=x"}, false}, {{"Q2R1=", "Q2R2=X"}, false}};
  for (const auto& Case : Cases) {
    Dispatch(14, QStringList{"Q1R1=" + Order(1, "Ring 1"), "Q1R2=" + Order(2, "Ring 2")} + Case.Q2 +
                     QStringList{"Q3R1=Titel", "Q3R2=Zeile 2"});
    EXPECT_EQ(Host.Calls.UserRequest, Case.Asks) << Case.Q2.join(' ').toStdString();
  }
  // After the loop, the two orders were geocoded, and the Q3 rows were joined with CRLF into the
  // title.
  EXPECT_TRUE(Host.Calls.Log.contains("GeocodingStations(0,2)"));
  EXPECT_TRUE(Host.Calls.Log.contains("SetMapTitle(Titel\r\nZeile 2)"));
  EXPECT_TRUE(
      Host.Calls.Log.contains(QStringLiteral("SetStationsInMap(15,%1,,2)").arg(0x20000000)));
  EXPECT_TRUE(Host.Calls.Log.contains("SetShowStationCount(1)"));
  // Workflow 14 writes its orders to the route table.
  EXPECT_EQ(Form->MapServerData->SelectDBDataCount(""), -1);  // no route table set here
}

TEST_F(Dispatcher, OrderListWorkflowsDifferInTitlesColoursAndPages) {
  const struct {
    int Workflow;
    QString Markers;
    // Whether SetMapTitle is called with the Q3 row, which workflows 30 and 44 skip.
    bool Title;
  } Cases[] = {
      {12, QStringLiteral("SetStationsInMap(15,%1,PLZ/Ort:,1)").arg(0x20000000), true},
      {16, "SetStationsInMap(15,-1,,1)", true},
      {30, QStringLiteral("SetStationsInMap(15,%1,,1)").arg(0x20000000), false},
      {44, QStringLiteral("SetStationsInMap(15,%1,,1)").arg(0x20000000), false},
  };
  for (const auto& Case : Cases) {
    Host.Calls.Log.clear();
    Dispatch(Case.Workflow, {"Q1R1=" + Order(5, "Weg 5"), "Q3R1=Karte"});
    EXPECT_EQ(Calls("SetStationsInMap"), QStringList{Case.Markers}) << Case.Workflow;
    EXPECT_EQ(Host.Calls.Log.contains("SetMapTitle(Karte)"), Case.Title) << Case.Workflow;
    // Only workflow 16 with orders turns to the map.
    EXPECT_EQ(Form->PageControl1->currentIndex(), Case.Workflow == 16 ? 1 : 0) << Case.Workflow;
  }
}

TEST_F(Dispatcher, WorkflowSixteenGeocodesStartAndFinishWithoutQuestions) {
  Dispatch(16, {"Q1R1=" + Order(5, "Weg 5"), "Q2R1=X", "Q4R1=" + Order(-1, "Start 1"),
                "Q5R1=" + Order(-2, "Ziel 2")});
  EXPECT_EQ(Calls("GeocodingStation("),
            (QStringList{"GeocodingStation(-1,0)", "GeocodingStation(-2,0)"}));
  EXPECT_TRUE(Host.Calls.UserRequest);  // Q2 decides for the order list itself
}

TEST_F(Dispatcher, WorkflowSixteenWithoutOrdersStaysOnThePageWithoutMarkers) {
  // Starting on page 1 shows that a dispatch without orders turns back to page 0.
  Form->SetActivePage(1);
  Dispatch(16, {"Q3R1=leer"});
  EXPECT_TRUE(Calls("SetStationsInMap").isEmpty());
  EXPECT_TRUE(Calls("GeocodingStations").isEmpty());
  EXPECT_EQ(Form->PageControl1->currentIndex(), 0);
}

TEST_F(Dispatcher, GpsTrackIsMatchedToRoadsOnTheMapPage) {
  // Rows with number, name and two coordinates are matched to roads and shown on page 1.
  Dispatch(24, {"Q1R1=1~P1~49.95~11.58", "Q1R2=2~P2~49.951~11.581", "Q3R1=Fahrt"});
  EXPECT_EQ(Calls("SetStationsInMap"),
            QStringList{QStringLiteral("SetStationsInMap(15,%1,,2)").arg(0x20000000)});
  EXPECT_TRUE(Host.Calls.Log.contains("RoadMatching"));
  EXPECT_TRUE(Host.Calls.Log.contains("SetMapTitle(Fahrt)"));
  EXPECT_EQ(Form->PageControl1->currentIndex(), 1);
}

TEST_F(Dispatcher, UnknownWorkflowsRunOnlyTheCommonSteps) {
  for (int Workflow : {8, 1, 999}) {
    Host.Calls.Log.clear();
    Dispatch(Workflow, {"Q1R1=" + Order(5, "Weg 5")});
    // These workflows clear no stations and set no markers; only an empty map title is set.
    EXPECT_TRUE(Calls("DeleteAllStations").isEmpty()) << Workflow;
    EXPECT_TRUE(Calls("SetStationsInMap").isEmpty()) << Workflow;
    EXPECT_EQ(Calls("SetMapTitle"), QStringList{"SetMapTitle()"}) << Workflow;
  }
}

TEST_F(Dispatcher, SelectionShowsTheButtonsOfItsWorkflowAndSumsStayTimes) {
  Dispatch(16,
           {"Q1R1=" + Order(5, "Weg 5"), "Q1R2=" + Order(6, "Weg 6"), "Q1R3=" + Order(7, "Weg 7")});
  // The dispatch of workflow 16 installs the selection handler that is called by hand below.
  ASSERT_TRUE(Form->MapView->AfterSelectionChangedProc);
  Host.Calls.Selection = {"5", "7"};
  Form->MapView->AfterSelectionChangedProc();
  EXPECT_FALSE(Form->SpeedButton[7]->isHidden());
  EXPECT_TRUE(Form->SpeedButton[3]->isHidden());
  EXPECT_TRUE(Host.Calls.Log.contains(
      QStringLiteral("SetSelectedStationsStayTime(%1)").arg(3600.0 / 86400, 0, 'f', 6)));
  const struct {
    int Workflow;
    QStringList Selection;
    bool Thin;
    bool Optimise;
  } Cases[] = {{12, {"1"}, true, false}, {14, {"1"}, true, false}, {42, {"1"}, true, false},
               {14, {}, false, false},   {16, {}, false, false},   {30, {"1"}, false, false}};
  for (const auto& Case : Cases) {
    Form->MapServerData->WorkflowId = Case.Workflow;
    Host.Calls.Selection = Case.Selection;
    Form->AfterMapSelection();
    EXPECT_EQ(!Form->SpeedButton[3]->isHidden(), Case.Thin) << Case.Workflow;
    EXPECT_EQ(!Form->SpeedButton[4]->isHidden(), Case.Thin) << Case.Workflow;
    EXPECT_EQ(!Form->SpeedButton[7]->isHidden(), Case.Optimise) << Case.Workflow;
  }
}

}  // namespace
