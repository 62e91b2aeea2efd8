// The period run with real embedded browsers against a small page server and an optimiser
// stand-in that dates the stations in list order: the steps, the second pass of a day route,
// the report through "Form1" and how the run ends on bad input.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QUrl>
#include <QWebEngineView>

#include "base/datetimetext.h"
#include "planning/mapserverdata.h"
#include "workspace/tests/pageserver.h"
#include "workspace/tests/testhost.h"
#include "workspace/zeproutingformvariants.h"

namespace {

// Served as the page that follows a run; the form fills and posts it, and PostedLines reads the
// report from field __3 of a post whose field __4 is 49.
const QString PostingPage = QStringLiteral(
    "<html><body><form name='Form1' method='post' action='/app'><input name='__1' value='M'>"
    "<input name='__2'><textarea name='__3'></textarea><input name='__4'></form></body></html>");

// Builds one tilde-separated order row whose last field is the agreed arrival, empty by default.
// For example, Order(1001, "Ring 1") ends in "~1~~", while Order(1003, "Gasse 3", Day(2) + "
// 10:00") puts that date and time in the last field.
QString Order(int Number, const QString& Street, const QString& Arrival = QString()) {
  return QStringLiteral("%1~Kunde %1~D~95444~Bayreuth~%2~1800~27000~72000~1~~%3")
      .arg(Number)
      .arg(Street, Arrival);
}

// Dates are taken relative to today, so the period checks hold on any calendar day: Day(1) is
// tomorrow and Day(-5) lies in the past.
QString Day(int DaysFromToday) {
  return DateToStr(TDateTime::FromQDate(QDate::currentDate().addDays(DaysFromToday)));
}

// Period, technician 11 "Huber, Max", Monday to Sunday, 07:30 to 17:00, lunch at noon.
QString RouteOptions(const QString& From, const QString& Until, int CalcModus) {
  // The per-day block is repeated seven times, once for each weekday. Besides the period,
  // CalcModus is the only value the tests vary: 0 in the single-step test and 20 elsewhere.
  return QStringLiteral("%1~%2~11~1111111~43200~%3~Huber, Max~%4~~0~75")
      .arg(From, Until)
      .arg(CalcModus)
      .arg(QStringLiteral("2700061200").repeated(7));
}

// Workflow 0 is written as 1000, so the set-up page carries 1000 on its workflow line.
QString DataPage(int Workflow, const QStringList& Rows) {
  return QStringLiteral(
             "<html><body><pre>\n\n[ZEPRouting]\n%1\n%2\n[ZEPRouting]\n</pre></body></html>")
      .arg(Workflow == 0 ? 1000 : Workflow)
      .arg(Rows.join('\n'));
}

// Dates the stations of a list in their order from 08:00 on the planned day, 40 minutes apart.
void DateInListOrder(TMapServerData& Data, TDateTime StartTime) {
  // Field 24 receives "dd.mm.yyyy hh:mm". For index 2, 8 + 80 / 60 = 9 and 80 % 60 = 20, which
  // gives 09:20.
  TStationList& Stations = *Data.StationList;
  for (int Index = 0; Index < Stations.Count(); ++Index)
    Stations.GetStation(Index)->SetField(24,
                                         FormatDateTime("dd.mm.yyyy", StartTime) +
                                             QStringLiteral(" %1:%2")
                                                 .arg(8 + Index * 40 / 60, 2, 10, QLatin1Char('0'))
                                                 .arg(Index * 40 % 60, 2, 10, QLatin1Char('0')));
}

// Each test gets its own page server, host and form. SetUp waits until both browsers have handled
// their first pages before any test loads a period.
class PlanningRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Q1R1 points the web-app address at this server, so later loads and posts reach it. Q3R1
    // names the route table.
    Server.SetPage("setup", DataPage(0, {"Q1R1=" + Server.AppUrl(), "Q3R1=4711"}));
    Server.SetPage("routinglist26001", PostingPage);
    // The form's first load is the set-up page.
    Host.Home = Server.AppUrl() + "?setup";
    Form = TZEPRoutingForm::Create<TZEPRoutingFormRegister>(Host);
    // Records which browser handled a page, so the waits below can tell when a load has been
    // processed.
    Form->AfterPageHandled = [this](int Browser) { Handled << Browser; };
    // Boxes are recorded with a prefix instead of being shown, so tests can compare their exact
    // text.
    Form->ShowErrorBox = [this](const QString& Text) { Boxes << "Fehler: " + Text; };
    Form->ShowWarningBox = [this](const QString& Text) { Boxes << "Warnung: " + Text; };
    Form->WaitAfterOptimizing = 5;
    Form->show();
    // On failure, the message shows how many pages were handled, the status text and the address
    // the form took from the set-up page.
    ASSERT_TRUE(WaitFor([&] { return Handled.contains(1) && Handled.contains(2); }))
        << Handled.size() << " " << Form->StatusText(1).toStdString() << " "
        << Form->WebAppURL.toStdString();
  }
  // The closing test sets Form to nullptr, so this delete then does nothing.
  void TearDown() override { delete Form; }
  void Run(int Workflow, const QStringList& Rows) {
    Server.SetPage("periode", DataPage(Workflow, Rows));
    // Cleared before the load, so the wait below sees only pages handled after this point.
    Handled.clear();
    Form->WebBrowser1->setUrl(QUrl(Server.AppUrl() + "?periode"));
    // A result site that a run before asked for may still finish loading in between.
    ASSERT_TRUE(WaitFor(
        [&] { return Handled.contains(1) && Form->MapServerData->WorkflowId == Workflow; }));
  }
  // The report lines posted through "Form1", once it arrived.
  QStringList PostedLines() {
    // The post may still be in flight; the wait's result is ignored, and an empty list follows
    // when no report arrived. Splitting with SkipEmptyParts turns an empty report into an empty
    // list.
    WaitFor([&] { return Server.Count("POST", "") > 0; });
    for (const TRecordedRequest& Request : Server.Requests())
      if (Request.Method == "POST" && Request.Fields.value("__4") == "49")
        return Request.Fields.value("__3").split("\r\n", Qt::SkipEmptyParts);
    return {};
  }
  // The result-site request once it arrived; empty when none came.
  QString ResultSite() {
    // fromPercentEncoding leaves '+' as it is, so expected texts write spaces as '+'.
    WaitFor([&] { return Server.Count("GET", "routinglist26009") > 0; });
    for (const TRecordedRequest& Request : Server.Requests())
      if (Request.Target.contains("routinglist26009"))
        return QUrl::fromPercentEncoding(Request.Target.section("26009", 1).toUtf8());
    return {};
  }
  // Keeps the host's optimiser calls in the order they were logged.
  QStringList Optimisations() const {
    QStringList Found;
    for (const QString& Call : Host.Calls.Log)
      if (Call.startsWith("Optimize(")) Found << Call;
    return Found;
  }

  TPageServer Server;
  TTestHost Host;
  TZEPRoutingFormRegister* Form = nullptr;
  // Numbers of the browsers that have handled a page since the last clear.
  QList<int> Handled;
  QStringList Boxes;
};

// With CalcModus 0 no optimiser is set or called, and both orders are reported in one step.
TEST_F(PlanningRun, TwoOrdersWithoutSubRoutesAreReportedAtOnceAsSingleStep) {
  Run(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q1R2=" + Order(1002, "Weg 2"),
          "Q4R1=" + RouteOptions(Day(1), Day(14), 0)});
  const QStringList Lines = PostedLines();
  ASSERT_EQ(Lines.size(), 2);
  for (const QString& Line : Lines) {
    // Each report line has four '|'-separated fields: time, order, day with technician, and
    // technician number.
    const QStringList Fields = Line.split('|');
    ASSERT_EQ(Fields.size(), 4) << Line.toStdString();
    EXPECT_EQ(Fields[2], Day(1) + " Huber, Max (S)");
    EXPECT_EQ(Fields[3], "11");
    // The time starts with Day(1) and an hour written with a leading 0.
    EXPECT_TRUE(Fields[0].startsWith(Day(1) + " 0")) << Line.toStdString();
  }
  EXPECT_TRUE(Optimisations().isEmpty());
  EXPECT_EQ(ResultSite(), "&&&&&&");
}

// CalcModus 20 with a dating optimiser runs the sub-route and the day route.
TEST_F(PlanningRun, DayRouteIsOptimisedTwiceAndReportedOnceNothingIsLeft) {
  Host.Calls.Optimiser = DateInListOrder;
  Run(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q1R2=" + Order(1002, "Weg 2"),
          "Q1R3=" + Order(1003, "Gasse 3"), "Q4R1=" + RouteOptions(Day(1), Day(14), 20)});
  const QStringList Lines = PostedLines();
  // The three orders fit into the first day: one sub-route, then the day route in two passes.
  EXPECT_EQ(Optimisations(),
            (QStringList{"Optimize(3,0,75)", "Optimize(3,0,75)", "Optimize(3,0,75)"}));
  ASSERT_EQ(Lines.size(), 3);
  QStringList Orders;
  for (const QString& Line : Lines) {
    EXPECT_TRUE(Line.startsWith(Day(1) + " ")) << Line.toStdString();
    Orders << Line.section('|', 1, 1);
  }
  // Sorted because the test does not fix the order of the report lines.
  Orders.sort();
  EXPECT_EQ(Orders, (QStringList{"1001", "1002", "1003"}));
  EXPECT_EQ(Form->StatusText(1), "Der Routing-Vorgang wurde erfolgreich abgeschlossen!");
  EXPECT_EQ(ResultSite(), "&&&&&&");
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
}

// With no order rows, the run reaches the result site without calling the optimiser.
TEST_F(PlanningRun, TaskWithoutOrdersEndsAtOnceWithAnEmptyReport) {
  Host.Calls.Optimiser = DateInListOrder;
  Run(2, {"Q4R1=" + RouteOptions(Day(1), Day(14), 20)});
  EXPECT_EQ(ResultSite(), "&&&&&&");
  EXPECT_TRUE(PostedLines().isEmpty());
  // ResultSite and PostedLines have already waited, so the count is final here.
  EXPECT_EQ(Server.Count("POST", ""), 1);  // the report went out, with no line
  EXPECT_TRUE(Optimisations().isEmpty());
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
}

TEST_F(PlanningRun, BadPeriodsAndRefusedOptimisationsEndOnTheResultSiteWithAnError) {
  const QString Invalid = QString::fromUtf8(
      "Keine Routenoptimierung möglich! Prüfen Sie die Gültigkeit des "
      "angegebenen Zeitraums!");
  const QString Refused = QString::fromUtf8(
      "Die Routenoptimierung ist fehlgeschlagen! Ändern Sie evtl. die Stationliste und "
      "versuchen es dann noch einmal!");
  const struct {
    QString Name;
    QString From;
    QString Until;
    bool Optimiser;
    QString Status;
  } Cases[] = {
      {"Zeitraum in der Vergangenheit", Day(-5), Day(-3), true, Invalid},
      {"Optimierung abgelehnt", Day(1), Day(14), false, Refused},
  };
  for (const auto& Case : Cases) {
    // Requests and the call log are cleared per case, so the counts and checks belong to that case
    // alone.
    Server.ClearRequests();
    Host.Calls.Log.clear();
    // With no optimiser, the host refuses the optimisation, which the second case expects as the
    // refused status.
    Host.Calls.Optimiser = Case.Optimiser ? DateInListOrder : nullptr;
    Run(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q1R2=" + Order(1002, "Weg 2"),
            "Q1R3=" + Order(1003, "Gasse 3"), "Q4R1=" + RouteOptions(Case.From, Case.Until, 20)});
    // The status follows error number -1, with spaces as '+'; for example, "Keine
    // Routenoptimierung" becomes "Keine+Routenoptimierung".
    EXPECT_EQ(ResultSite(), "&&&&&&Fehler-Nr:+-1&" + QString(Case.Status).replace(' ', '+'))
        << Case.Name.toStdString();
    EXPECT_EQ(Form->StatusText(1), Case.Status) << Case.Name.toStdString();
    // A failed run posts no report.
    EXPECT_EQ(Server.Count("POST", ""), 0) << Case.Name.toStdString();
    // The result site is shown before the next task is asked for.
    WaitFor([&] { return Form->MapServerData->WorkflowId == -1; });
  }
}

// A period whose end lies before its start fails with an error box before any optimisation.
TEST_F(PlanningRun, PeriodEndingBeforeItStartsIsRefusedWithAMessage) {
  Host.Calls.Optimiser = DateInListOrder;
  Run(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q4R1=" + RouteOptions(Day(5), Day(2), 20)});
  EXPECT_EQ(Boxes, QStringList{"Fehler: " +
                               QString::fromUtf8("Keine Routenoptimierung möglich! Prüfen Sie "
                                                 "die Gültigkeit des angegebenen Zeitraums!")});
  EXPECT_TRUE(Optimisations().isEmpty());
  // The route table from set-up exists, so the count is 0 rather than the -1 seen without a table.
  EXPECT_EQ(Form->MapServerData->SelectDBDataCount(""), 0);
}

TEST_F(PlanningRun, OptimiserErrorOnADayStopsTheRunWithItsNumber) {
  Host.Calls.Optimiser = [this](TMapServerData& Data, TDateTime Start) {
    DateInListOrder(Data, Start);
    // The error is set only on calls whose step class is 100000. The run then stops, and the
    // result site carries -1005.
    if (Data.RoutingStepClass == 100000) Host.Calls.RoutingErrorNr = -1005;
  };
  Run(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q1R2=" + Order(1002, "Weg 2"),
          "Q1R3=" + Order(1003, "Gasse 3"), "Q4R1=" + RouteOptions(Day(1), Day(14), 20)});
  EXPECT_EQ(ResultSite(), "&&&&&&Fehler-Nr:+-1005&Routingfehler");
  EXPECT_EQ(Server.Count("POST", ""), 0);
}

TEST_F(PlanningRun, AgreedAppointmentOnAnotherDayIsWarnedAndLeftOut) {
  // The agreed order rejoins on its day, and the optimiser moves it to the day after.
  Host.Calls.Optimiser = [](TMapServerData& Data, TDateTime Start) {
    DateInListOrder(Data, Start);
    TStationList& Stations = *Data.StationList;
    for (int Index = 0; Index < Stations.Count(); ++Index)
      if (Stations.GetStation(Index)->Field(0) == "1003")
        Stations.GetStation(Index)->SetField(24, Day(3) + " 09:00");
  };
  // Order 1003 is agreed for Day(2) at 10:00, but the optimiser dates it Day(3) at 09:00.
  Run(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q1R2=" + Order(1002, "Weg 2"),
          "Q1R3=" + Order(1003, "Gasse 3", Day(2) + " 10:00"),
          "Q4R1=" + RouteOptions(Day(1), Day(14), 20)});
  const QStringList Lines = PostedLines();
  // Only 1001 and 1002 are reported, and the warning names 1003 with its agreed time.
  EXPECT_EQ(Lines.size(), 2) << Lines.join('\n').toStdString();
  EXPECT_FALSE(Lines.join('\n').contains("|1003|"));
  EXPECT_TRUE(Boxes.contains("Warnung: " +
                             QString::fromUtf8("Der Auftrag 1003 konnte nicht widerspruchsfrei zur "
                                               "vorliegenden Terminvereinbarung (%1 10:00) "
                                               "berechnet werden und wird nicht geändert. Bitte "
                                               "prüfen Sie diesen Auftrag gesondert!")
                                 .arg(Day(2))))
      << Boxes.join('\n').toStdString();
}

// Run is not used here because the form is deleted while the run is still going.
TEST_F(PlanningRun, ClosingTheWorkspaceDuringARunStopsIt) {
  bool Answered = false;
  // The optimiser's answer is held back, so the form can be closed after the call and before the
  // answer.
  Host.Calls.AnswerDelayMs = 300;
  Host.Calls.Optimiser = [&](TMapServerData& Data, TDateTime Start) {
    DateInListOrder(Data, Start);
    Answered = true;
  };
  Server.SetPage(
      "periode",
      DataPage(2, {"Q1R1=" + Order(1001, "Ring 1"), "Q1R2=" + Order(1002, "Weg 2"),
                   "Q1R3=" + Order(1003, "Gasse 3"), "Q4R1=" + RouteOptions(Day(1), Day(14), 20)}));
  Form->WebBrowser1->setUrl(QUrl(Server.AppUrl() + "?periode"));
  // The first logged optimisation shows that the run is under way.
  ASSERT_TRUE(WaitFor([&] { return !Optimisations().isEmpty(); }));
  delete Form;
  Form = nullptr;
  // The pending answer of the optimiser went with the adapter; nothing calls into the form.
  WaitFor([] { return false; }, 600);
  EXPECT_FALSE(Answered);
  EXPECT_EQ(Server.Count("POST", ""), 0);
}

}  // namespace
