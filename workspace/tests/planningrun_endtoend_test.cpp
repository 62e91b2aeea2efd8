// The period run against the reference web application on the demo map: a two-week task for
// one technician is planned and posted through "Form1"; the application's database must then
// hold a plan that keeps every rule of the task, with driving times the router agrees with.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <iostream>

#include "geo/map/compiledmap.h"
#include "geo/optimise/optimiser.h"
#include "geo/route/router.h"
#include "map/component/routeimpl.h"
#include "map/mapview.h"
#include "map/routing.h"
#include "map/userrequestform.h"
#include "planning/mapserverdata.h"
#include "sql/sqlfields.h"
#include "widgets/planner.h"
#include "workspace/tests/endtoendfixture.h"
#include "workspace/tests/periodscenario.h"

namespace {

constexpr int WorkStart = 27000;     // 07:30
constexpr int WorkEnd = 61200;       // 17:00
constexpr int LunchStart = 43200;    // 12:00
constexpr int AbsenceEnd = 36000;    // 10:00
constexpr int RoundingSeconds = 90;  // arrivals are posted in whole minutes

struct TPlanned {
  int Order = 0;
  QDateTime Arrival;
  int Stay = 0;
  int WindowStart = 0;
  int WindowEnd = 0;
  QString Agreed;
  int Seconds() const { return Arrival.time().msecsSinceStartOfDay() / 1000; }
};

QList<TPlanned> PlannedOrders(const TWebApplication& Web) {
  QList<TPlanned> Planned;
  for (const QString& Row : Web.Query(
           "SELECT p.order_id || '|' || p.arrival || '|' || o.stay || '|' || o.window_start || "
           "'|' || o.window_end || '|' || o.agreed FROM planning_results p JOIN orders o ON "
           "o.id = p.order_id WHERE o.project_id = 3 ORDER BY p.arrival")) {
    const QStringList F = Row.split('|');
    Planned << TPlanned{F[0].toInt(), QDateTime::fromString(F[1], "yyyy-MM-dd HH:mm"),
                        F[2].toInt(), F[3].toInt(),
                        F[4].toInt(), F[5]};
  }
  return Planned;
}

// The day model of the run: the lunch hour is taken out of the day.
int WithoutLunch(int Seconds) {
  if (Seconds < LunchStart) return Seconds;
  return std::max(LunchStart, Seconds - 3600);
}

void ExpectKeepsTheTask(const QList<TPlanned>& Planned, const TPeriodScenario& Task) {
  for (const TPlanned& P : Planned) {
    const QDate Day = P.Arrival.date();
    const int T = P.Seconds();
    SCOPED_TRACE(
        QStringLiteral("Auftrag %1 am %2").arg(P.Order).arg(P.Arrival.toString()).toStdString());
    EXPECT_TRUE(Day >= Task.From && Day <= Task.Until);
    EXPECT_LE(Day.dayOfWeek(), 5);
    EXPECT_NE(Day, Task.BlockedDay);
    EXPECT_GE(T, std::max(WorkStart, P.WindowStart));
    EXPECT_LE(T, P.WindowEnd);
    EXPECT_LT(T, WorkEnd);
    EXPECT_FALSE(T >= LunchStart && T < LunchStart + 3600) << "in der Mittagspause";
    if (Day == Task.AbsenceDay) {
      EXPECT_GE(T, AbsenceEnd);
    }
    if (!P.Agreed.isEmpty()) {
      EXPECT_EQ(Day.toString("dd.MM.yyyy"), P.Agreed.left(10));
    }
  }
}

// Driving times of the plan, checked with the router on the options the run optimised with.
class TDriveCheck {
 public:
  TDriveCheck(TZEPRoutingForm& Form, const QList<TPlanned>& Planned) : FPlanned(Planned) {
    std::string Error;
    FMap = geo::CompiledMap::open(ZEP_DEMO_MAP_DIR, Error);
    auto& View = dynamic_cast<TMapViewBridge&>(*Form.MapView).View();
    auto* Routing = dynamic_cast<TRouting*>(View.Routing.get());
    const auto* Route = Routing ? dynamic_cast<RouteImpl*>(Routing->m_Route.get()) : nullptr;
    if (!FMap || !Route) return;
    TMapServerData& Data = *Form.MapServerData;
    std::vector<geo::Point> Points{
        {Data.StationList->Start->Field(4).toInt(), Data.StationList->Start->Field(5).toInt()}};
    Data.SelectDBData("AuftragId,XCOORD,YCOORD", "", "");
    QMap<int, geo::Point> Where;
    for (int Row = 1; Row <= SQLRecordCount(Data.Q); ++Row)
      Where[SQLFieldInteger(Data.Q, Row, 1)] = {SQLFieldInteger(Data.Q, Row, 2),
                                                SQLFieldInteger(Data.Q, Row, 3)};
    for (const TPlanned& P : Planned) Points.push_back(Where.value(P.Order));
    geo::Router Router(*FMap);
    FMatrix = Router.matrix(Points, Route->options());
  }
  bool Ready() const { return FMatrix.ok; }

  // Every arrival leaves room for the stay before it and the drive from there; answers the
  // plan's driving seconds and the optimiser's best single-day tours for the same days.
  std::pair<std::int64_t, std::int64_t> CheckDays(const TPeriodScenario& Task) const {
    std::int64_t PlanDriving = 0, BestDriving = 0;
    for (int First = 0; First < FPlanned.size();) {
      int End = First;
      while (End < FPlanned.size() &&
             FPlanned[End].Arrival.date() == FPlanned[First].Arrival.date())
        ++End;
      const int DayStart =
          FPlanned[First].Arrival.date() == Task.AbsenceDay ? AbsenceEnd : WorkStart;
      std::size_t From = 0;  // the depot
      for (int I = First; I < End; ++I) {
        const std::uint32_t Drive = FMatrix.secondsAt(From, static_cast<std::size_t>(I) + 1);
        // The working hours bound the arrivals: the drive to the first order may begin earlier.
        if (I > First) {
          const int Free = FPlanned[I - 1].Seconds() + FPlanned[I - 1].Stay;
          EXPECT_GE(FPlanned[I].Seconds() + RoundingSeconds, Free + static_cast<int>(Drive))
              << "Auftrag " << FPlanned[I].Order;
        }
        PlanDriving += Drive;
        From = static_cast<std::size_t>(I) + 1;
      }
      BestDriving += BestDayTour(First, End, DayStart);
      First = End;
    }
    return {PlanDriving, BestDriving};
  }

 private:
  std::int64_t BestDayTour(int First, int End, int DayStart) const {
    geo::OptimiserRequest Request;
    std::vector<std::size_t> Index{0};
    Request.waypoints.push_back({-1, 0, 86400, 0});
    for (int I = First; I < End; ++I) {
      const TPlanned& P = FPlanned[I];
      // As in the run, the working day bounds the arrivals, not the end of the stays.
      Request.waypoints.push_back({P.Order, std::max(WithoutLunch(P.WindowStart), DayStart),
                                   std::min(WithoutLunch(P.WindowEnd), WithoutLunch(WorkEnd)),
                                   P.Stay});
      Index.push_back(static_cast<std::size_t>(I) + 1);
    }
    geo::TravelMatrix& M = Request.matrix;
    M.size = Index.size();
    for (std::size_t A : Index)
      for (std::size_t B : Index) {
        M.seconds.push_back(FMatrix.secondsAt(A, B));
        M.metres.push_back(FMatrix.metresAt(A, B));
      }
    Request.firstReordered = 2;
    Request.timeLimitMs = 3000;
    return geo::optimiseRoute(Request).driving;
  }

  QList<TPlanned> FPlanned;
  std::unique_ptr<geo::CompiledMap> FMap;
  geo::RouteMatrix FMatrix;
};

class PeriodRunEndToEnd : public TEndToEndFixture {
 protected:
  // Runs the workflow's task and waits until a page without a task is shown: the result site
  // or the application's page after the last step.
  void RunTask(int Workflow, const QString& Hours = "__6=07:30&__7=17:00") {
    Workflows.clear();
    Form->AfterPageHandled = [this, Workflow](int Browser) {
      if (Browser != 1) return;
      TMapServerData& Data = *Form->MapServerData;
      if (Data.WorkflowId == Workflow && Workflows.isEmpty())
        FirstPageOrders = Data.SelectDBDataCount("");
      Workflows << Data.WorkflowId;
    };
    Form->ShowWarningBox = [this](const QString& Text) { Warnings << Text; };
    Form->ShowErrorBox = [this](const QString& Text) { Warnings << Text; };
    Form->WebBrowser1->setUrl(QUrl(Web.BaseUrl() + Task.Path(Workflow, Hours)));
    ASSERT_TRUE(WaitFor([&] { return !Workflows.isEmpty() && Workflows.last() == -1; }, 300000))
        << Form->StatusText(1).toStdString();
    Pages = Workflows.count(Workflow);
  }

  TPeriodScenario Task;
  QList<int> Workflows;  // of every page WebBrowser1 showed during the task
  QStringList Warnings;
  int Pages = 0;
  int FirstPageOrders = 0;  // route-table rows after the first page
};

TEST_F(PeriodRunEndToEnd, TwoWeeksForOneTechnicianArePlannedWithinEveryRule) {
  Task.Create(Web, 40);
  RunTask(2);
  // The report and the result site go out together; the report may arrive second.
  WaitFor([&] { return PlannedOrders(Web).size() == 40; }, 30000);
  const QList<TPlanned> Planned = PlannedOrders(Web);
  ASSERT_EQ(Planned.size(), 40) << Form->StatusText(1).toStdString() << "\n"
                                << Warnings.join('\n').toStdString();
  EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join('\n').toStdString();
  EXPECT_EQ(Form->StatusText(1), "Der Routing-Vorgang wurde erfolgreich abgeschlossen!");
  EXPECT_TRUE(Form->WebBrowser1->url().toString().contains("routinglist26009&&&&&&"));
  // Exactly once: one route-table row of a day route per order.
  EXPECT_EQ(Form->MapServerData->SelectDBDataCount("Route>100000"), 40);
  ExpectKeepsTheTask(Planned, Task);

  const TDriveCheck Drives(*Form, Planned);
  ASSERT_TRUE(Drives.Ready());
  const auto [PlanDriving, BestDriving] = Drives.CheckDays(Task);
  const double Quality = static_cast<double>(PlanDriving) / std::max<std::int64_t>(BestDriving, 1);
  std::cout << "period plan: driving " << PlanDriving << " s, best single-day tours " << BestDriving
            << " s, ratio " << Quality << "\n";
  RecordProperty("driving_ratio", std::to_string(Quality));
  EXPECT_LE(Quality, 1.2);
}

TEST_F(PeriodRunEndToEnd, StepwiseRunPlansDayByDayThroughTheContinueForm) {
  Task.Create(Web, 75);
  RunTask(4);
  EXPECT_EQ(FirstPageOrders, 60);
  const QList<TPlanned> Planned = PlannedOrders(Web);
  ASSERT_FALSE(Planned.isEmpty()) << Warnings.join('\n').toStdString();
  ExpectKeepsTheTask(Planned, Task);
  // One page per planned day: the continue form asked for every following day.
  QSet<QDate> Days;
  for (const TPlanned& P : Planned) Days << P.Arrival.date();
  EXPECT_GE(Pages, Days.size());
  EXPECT_GT(Days.size(), 1);
  // What was not planned is still open in the application, and nothing was planned twice.
  const int Open = Web.Query(
                          "SELECT count(*) FROM orders o LEFT JOIN appointments a ON "
                          "a.order_id = o.id WHERE o.project_id = 3 AND a.order_id IS NULL")
                       .value(0)
                       .toInt();
  EXPECT_EQ(Open + Planned.size(), 75);
}

// A task that cannot be planned in whole ends with a message: a warning naming the orders left
// out, or an error number on the result site; what could be planned is still reported.
TEST_F(PeriodRunEndToEnd, TasksThatCannotBePlannedEndWithAMessage) {
  const struct {
    QString Name;
    QString Change;  // on the task's orders
    QString Hours;
    bool AllPlanned;
  } Cases[] = {
      {"Zeitfenster nie erreichbar",
       "UPDATE orders SET window_start = 10800, window_end = 14400 WHERE id = 3002",
       "__6=07:30&__7=17:00", false},
      {"Monteur ohne Arbeitszeit", "", "__6=00:00&__7=00:01", false},
  };
  Task.Create(Web, 6);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name.toStdString());
    Web.Change("DELETE FROM appointments WHERE order_id >= 3001");
    Web.Change("DELETE FROM planning_results WHERE order_id >= 3001");
    Web.Change(
        "UPDATE orders SET window_start = 27000, window_end = 72000, street = "
        "(SELECT street FROM orders s WHERE s.id = orders.id - 2000), house_number = "
        "(SELECT house_number FROM orders s WHERE s.id = orders.id - 2000) "
        "WHERE id >= 3001");
    if (!Case.Change.isEmpty()) Web.Change(Case.Change);
    Warnings.clear();
    RunTask(2, Case.Hours);
    const QString Site = Form->WebBrowser1->url().toString();
    const bool Told = !Warnings.isEmpty() || Site.contains("Fehler-Nr");
    EXPECT_TRUE(Told) << Site.toStdString();
    WaitFor([&] { return !PlannedOrders(Web).isEmpty(); }, 5000);
    const QList<TPlanned> Planned = PlannedOrders(Web);
    EXPECT_EQ(Planned.size() == 6, Case.AllPlanned) << Planned.size();
    ExpectKeepsTheTask(Planned, Task);
    // Every order left out (agreed appointments keep their agreed time) is named.
    for (const QString& Order :
         Web.Query("SELECT id FROM orders WHERE project_id = 3 AND agreed = ''")) {
      const bool WasPlanned = std::any_of(Planned.begin(), Planned.end(), [&](const TPlanned& P) {
        return P.Order == Order.toInt();
      });
      EXPECT_TRUE(WasPlanned || Warnings.join('\n').contains(Order)) << Order.toStdString();
    }
  }
}

// The planned week as the dispatcher then sees it: the calendar of the technician's first week
// beside the map shows every appointment of the plan in its day's column, and saving the day
// routes for navigation devices writes exactly the route table's rows of those columns, in
// column and arrival order.
TEST_F(PeriodRunEndToEnd, APlannedWeekIsShownInTheCalendarAndSavedForNavigationDevices) {
  Task.Create(Web, 40);
  RunTask(2);
  ASSERT_TRUE(WaitFor([&] { return PlannedOrders(Web).size() == 40; }, 30000));
  delete Form;
  Form = nullptr;

  Handled.clear();
  std::unique_ptr<TZEPRoutingFormSplit> Week(TZEPRoutingForm::Create<TZEPRoutingFormSplit>(Host));
  Week->AfterPageHandled = [this](int Browser) { Handled << Browser; };
  if (TUserRequestForm* Dialog = Host.Real->UserRequestForm())
    Dialog->AnswerProvider = [](TUserRequestForm& Choice) { Choice.BitBtn2->click(); };
  Week->resize(1800, 1000);
  Week->show();
  ASSERT_TRUE(WaitFor([&] { return Handled.contains(1) && Handled.contains(2); }, 30000));
  Handled.clear();
  Week->WebBrowser1->setUrl(
      QUrl(Web.BaseUrl() + QStringLiteral("zep?routinglist26050&a&&&&&0&%1&%2&0&0")
                               .arg(TPeriodScenario::Technician)
                               .arg(Task.From.toString("dd.MM.yyyy"))));
  ASSERT_TRUE(WaitFor([&] { return Handled.contains(1); }, 60000));
  ASSERT_TRUE(Week->WeekMode);

  // Every planned order of the week stands in its day's column.
  QSet<int> PlannedInWeek;
  for (const TPlanned& P : PlannedOrders(Web)) {
    const int Column = static_cast<int>(Task.From.daysTo(P.Arrival.date()));
    if (Column < 0 || Column > 6) continue;
    PlannedInWeek << P.Order;
    const TPlannerItem* Item = Week->FindItem(P.Order);
    ASSERT_NE(Item, nullptr) << P.Order;
    EXPECT_EQ(Item->ItemPos(), Column) << P.Order;
  }
  ASSERT_FALSE(PlannedInWeek.isEmpty());

  // All columns as GPX: one route per day, its stops as the route table has them (the week
  // also holds the technician's other appointments; completed ones are not driven to again).
  QTemporaryDir Folder;
  int Filter = 1;
  Week->ExportDialogs.AskSaveFileName = [&](TSaveRequest& Request) {
    Request.FileName = Folder.filePath(Filter == 1 ? "Woche.gpx" : "Tag.trp");
    Request.FilterIndex = Filter;
    return true;
  };
  Week->SpeedButton[17]->click();
  QFile Gpx(Folder.filePath("Woche.gpx"));
  ASSERT_TRUE(Gpx.open(QIODevice::ReadOnly));
  const QString GpxText = QString::fromUtf8(Gpx.readAll());
  TMapServerData& Data = *Week->MapServerData;
  ASSERT_TRUE(Data.SelectDBData("AuftragId,Route,ArrivalTime", "(Route between 0 and 28)",
                                "Route,ArrivalTime"));
  const TADORecordsetPtr Rows = Data.Q;
  QStringList Expected;
  QSet<int> Exported;
  int Route = -1;
  for (int Row = 1; Row <= SQLRecordCount(Rows); ++Row) {
    const int Order = SQLFieldInteger(Rows, Row, 1);
    const QString Arrival = SQLFieldString(Rows, Row, 3);
    if (Week->IsCompletedItem(Order, SQLFieldInteger(Rows, Row, 2))) continue;
    if (SQLFieldInteger(Rows, Row, 2) > Route) Expected << "Tagesroute " + Arrival.left(10);
    Route = SQLFieldInteger(Rows, Row, 2);
    Expected << Arrival.mid(11, 5);
    Exported << Order;
  }
  EXPECT_TRUE(Exported.contains(PlannedInWeek));
  QStringList Written;
  static const QRegularExpression Name("<name>(Tagesroute [0-9.]+|[0-9]{2}:[0-9]{2})");
  for (const auto& Match : Name.globalMatch(GpxText)) Written << Match.captured(1);
  EXPECT_EQ(Written, Expected);

  // The first planned day alone as CoPilot route: the start stop and one stop per order.
  const int FirstDay = Week->FindItem(PlannedOrders(Web).first().Order)->ItemPos();
  Week->Planner1HeaderClick(FirstDay + 1);
  Filter = 2;
  Week->SpeedButton[17]->click();
  QFile CoPilot(Folder.filePath("Tag.trp"));
  ASSERT_TRUE(CoPilot.open(QIODevice::ReadOnly));
  const QByteArray Trip = CoPilot.readAll();
  EXPECT_EQ(Trip.count("Start Stop="),
            Data.SelectDBDataCount(QStringLiteral("Route=%1").arg(FirstDay)) + 1);

  // The day's route drawn on the map beside the calendar, for the README's picture.
  if (const QString Picture = qEnvironmentVariable("ZEP_PLANNED_WEEK_PICTURE");
      !Picture.isEmpty()) {
    Week->Planner1HeaderRightClick(FirstDay + 1);
    Week->HeaderMenuClick(1);
    WaitFor([] { return false; }, 3000);
    Week->grab().save(Picture);
  }
}

TEST_F(PeriodRunEndToEnd, ClosingTheWorkspaceDuringARunStopsTheOptimiser) {
  Task.Create(Web, 100);
  Handled.clear();
  Form->ShowWarningBox = [](const QString&) {};
  Form->WebBrowser1->setUrl(QUrl(Web.BaseUrl() + Task.Path(2)));
  // The page is read and the first optimisation is running on its worker.
  ASSERT_TRUE(WaitFor([&] { return Handled.contains(1); }, 30000));
  delete Form;
  Form = nullptr;
  // The optimiser's answer and any deferred step find no workspace to call into.
  WaitFor([] { return false; }, 3000);
  EXPECT_TRUE(PlannedOrders(Web).isEmpty());
  EXPECT_TRUE(Web.IsRunning());
}

}  // namespace
