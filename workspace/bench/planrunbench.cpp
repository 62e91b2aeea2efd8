// zep-planrun-bench [MAPDIR] [--orders 40,100]: a period run of one technician over two weeks,
// end to end against the reference web application, from the completion of the workflow-2 page
// to the answer of the "Form1" posting. The deferred-step timer's waits are left out; the rest
// is split into geocoding, optimisation, reporting (the posting's round trip) and the hub's
// synchronisation and preparation (what remains). Prints one JSON line per order count.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QWebEngineView>
#include <iostream>

#include "planning/mapserverdata.h"
#include "workspace/tests/periodscenario.h"
#include "workspace/tests/realmaphost.h"
#include "workspace/zeproutingformvariants.h"

namespace {

// Timing state shared by both wrappers, in microseconds since Clock started. OptimiseStart is -1
// while no optimisation is running, and TimerWaits is subtracted from the total at the end.
struct TRunClock {
  QElapsedTimer Clock;
  qint64 Geocoding = 0;
  qint64 Optimising = 0;
  qint64 OptimiseStart = -1;
  qint64 LastAnswerEnd = 0;
  qint64 TimerWaits = 0;
  int Optimisations = 0;
  qint64 Now() const { return Clock.nsecsElapsed() / 1000; }  // microseconds
};

// The workspace's geocoding, timed.
class TTimedGeocoding : public TWorkspaceGeocoding {
 public:
  // Forwards every call to the wrapped geocoding and adds only the time spent in GeocodingStations
  // to the clock.
  TTimedGeocoding(std::unique_ptr<TWorkspaceGeocoding> Inner, TRunClock& Clock)
      : FInner(std::move(Inner)), FClock(Clock) {}
  void SetMapServerData(TMapServerData* Data) override { FInner->SetMapServerData(Data); }
  bool CancelGeocoding() const override { return FInner->CancelGeocoding(); }
  void SetCancelGeocoding(bool Value) override { FInner->SetCancelGeocoding(Value); }
  void SetGeocodingUserRequest(bool Value) override { FInner->SetGeocodingUserRequest(Value); }
  bool GeocodingStation(TStation* Station, int Mode) override {
    return FInner->GeocodingStation(Station, Mode);
  }
  bool GeocodingStations(bool BreakOnError) override {
    const qint64 Start = FClock.Now();
    const bool Result = FInner->GeocodingStations(BreakOnError);
    FClock.Geocoding += FClock.Now() - Start;
    return Result;
  }
  QStringList GeocodingList() const override { return FInner->GeocodingList(); }
  void ClearGeocodingList() override { FInner->ClearGeocodingList(); }

 private:
  std::unique_ptr<TWorkspaceGeocoding> FInner;
  TRunClock& FClock;
};

// The workspace's routing, timed from the start of an optimisation to its answer.
class TTimedRouting : public TWorkspaceRouting {
 public:
  // Hooks the inner routing's callbacks, so each optimisation or listing answer is timed and
  // counted before the form's callbacks on this wrapper run. Calculation answers pass straight
  // through.
  TTimedRouting(std::unique_ptr<TWorkspaceRouting> Inner, TRunClock& Clock)
      : FInner(std::move(Inner)), FClock(Clock) {
    FInner->AfterStationsOptimizedExtProc = [this] { Answer(AfterStationsOptimizedExtProc); };
    FInner->AfterListedProc = [this] { Answer(AfterListedProc); };
    FInner->AfterCalculatedProc = [this] {
      if (AfterCalculatedProc) AfterCalculatedProc();
    };
  }
  int ErrorNr() const override { return FInner->ErrorNr(); }
  QString ErrorMsg() const override { return FInner->ErrorMsg(); }
  void SetMapServerData(TMapServerData* Data) override { FInner->SetMapServerData(Data); }
  void DeleteRoute() override { FInner->DeleteRoute(); }
  bool RoadMatching() override { return FInner->RoadMatching(); }
  void SetStationsOptimizedValidDays(const QString& Days) override {
    FInner->SetStationsOptimizedValidDays(Days);
  }
  void SetRoutingStartTime(TDateTime Value) override { FInner->SetRoutingStartTime(Value); }
  bool OptimizeStationSequenceExt(int Mode, int Start, int End, bool Default, quint8 Profile,
                                  quint8 Factor) override {
    // Starting an optimisation stamps the clock, and Answer closes that span.
    FClock.OptimiseStart = FClock.Now();
    return FInner->OptimizeStationSequenceExt(Mode, Start, End, Default, Profile, Factor);
  }
  void CancelOptimizing() override { FInner->CancelOptimizing(); }
  bool CalculateRoute(int Mode, bool Draw, quint8 Profile, quint8 Factor) override {
    return FInner->CalculateRoute(Mode, Draw, Profile, Factor);
  }
  int RouteDuration() const override { return FInner->RouteDuration(); }
  int RouteDistance() const override { return FInner->RouteDistance(); }
  void ResetRouteResult() override { FInner->ResetRouteResult(); }
  QString GetRoutingResults(int RouteNr) const override {
    return FInner->GetRoutingResults(RouteNr);
  }

 private:
  // Adds the span since OptimiseStart when one is open, but counts the answer even when none is.
  // LastAnswerEnd is stamped after the callback, so the callback's work is not counted as
  // reporting.
  void Answer(const std::function<void()>& Callback) {
    if (FClock.OptimiseStart >= 0) FClock.Optimising += FClock.Now() - FClock.OptimiseStart;
    FClock.OptimiseStart = -1;
    ++FClock.Optimisations;
    if (Callback) Callback();
    FClock.LastAnswerEnd = FClock.Now();
  }
  std::unique_ptr<TWorkspaceRouting> FInner;
  TRunClock& FClock;
};

// Runs the event loop in slices of at most 20 ms until Done holds or the timeout passes, then
// returns Done's final value.
bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer Waited;
  Waited.start();
  while (!Done() && Waited.elapsed() < TimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}

// Starts the web application and the form, and waits for both browsers' first pages. It then
// creates the scenario, wraps geocoding and routing with timers, loads the workflow-2 page and
// waits for the success status. Any failure returns 1.
int RunOnce(const QString& MapDir, int Orders) {
  TWebApplication Web(MapDir);
  if (!Web.IsRunning()) {
    std::cerr << "zep-webapp did not start\n";
    return 1;
  }
  TRealMapHost Host(MapDir);
  Host.Home = Web.BaseUrl();
  QList<int> Handled;
  auto* Form = TZEPRoutingForm::Create<TZEPRoutingFormRegister>(Host);
  std::unique_ptr<TZEPRoutingForm> Owner(Form);
  // This handler only notes which browsers have finished. After start-up it is replaced by the one
  // that detects the report.
  Form->AfterPageHandled = [&](int Browser) { Handled << Browser; };
  Form->resize(1200, 800);
  Form->show();
  if (!WaitUntil([&] { return Handled.contains(1) && Handled.contains(2); }, 60000)) return 1;

  const TPeriodScenario Task;
  Task.Create(Web, Orders);
  TRunClock Clock;
  Form->Geocoding = std::make_unique<TTimedGeocoding>(std::move(Form->Geocoding), Clock);
  Form->Routing = std::make_unique<TTimedRouting>(std::move(Form->Routing), Clock);
  Form->WaitAfterOptimizing = 0;
  // Message boxes are written to standard error, so the run does not wait on a dialog.
  Form->ShowWarningBox = [](const QString& Text) { std::cerr << Text.toStdString() << "\n"; };
  Form->ShowErrorBox = Form->ShowWarningBox;
  // The timer is already running its step when this is told; its interval is the wait.
  QObject::connect(Form->Timer1, &QTimer::timeout, Form,
                   [&] { Clock.TimerWaits += Form->Timer1->interval() * 1000; });
  qint64 PageComplete = -1, Posted = -1;
  QObject::connect(Form->WebBrowser1, &QWebEngineView::loadFinished, Form, [&] {
    // The clock starts at the first completed load of a page whose path contains "periode", and
    // later loads do not restart it.
    if (PageComplete < 0 && Form->WebBrowser1->url().path().contains("periode")) {
      Clock.Clock.start();
      PageComplete = 0;
    }
  });
  const QString Success = QStringLiteral("Der Routing-Vorgang wurde erfolgreich abgeschlossen!");
  Form->AfterPageHandled = [&](int Browser) {
    // Posted is stamped once, at the first handled page of browser 2 whose status shows the
    // success text.
    if (Browser == 2 && Posted < 0 && Form->StatusText(1) == Success) Posted = Clock.Now();
  };
  // Where a long run stands, every ten seconds on standard error.
  QTimer Progress;
  QObject::connect(&Progress, &QTimer::timeout, Form, [&] {
    std::cerr << "step " << Form->MapServerData->RoutingStepClass << " route "
              << Form->MapServerData->RouteNr << ": " << Form->StatusText(1).toStdString() << "\n";
  });
  Progress.start(10000);
  Form->WebBrowser1->setUrl(QUrl(Web.BaseUrl() + Task.Path(2)));
  if (!WaitUntil([&] { return Posted >= 0; }, 600000)) {
    std::cerr << "no report after 10 minutes: " << Form->StatusText(1).toStdString() << "\n";
    return 1;
  }
  // The planned count is read back from the web application's database, not from the form.
  const int Planned =
      Web.Query(
             "SELECT count(*) FROM planning_results p JOIN orders o ON o.id = p.order_id "
             "WHERE o.project_id = 3")
          .value(0)
          .toInt();
  // For example, posted at 90 s with 20 s of timer waits, 10 s of geocoding, 30 s of optimising
  // and the last answer ending at 85 s gives a total of 70 s, reporting of 5 s and a rest of 25 s.
  const qint64 Total = Posted - Clock.TimerWaits;
  const qint64 Reporting = Posted - Clock.LastAnswerEnd;
  const qint64 Rest = Total - Clock.Geocoding - Clock.Optimising - Reporting;
  QTextStream(stdout)
      << QStringLiteral(
             "{\"map\":\"%1\",\"orders\":%2,\"planned\":%3,\"optimisations\":%4,"
             "\"total_ms\":%5,\"geocoding_ms\":%6,\"optimisation_ms\":%7,"
             "\"synchronisation_ms\":%8,\"reporting_ms\":%9,\"timer_waits_ms\":%10}\n")
             .arg(QFileInfo(MapDir).fileName())
             .arg(Orders)
             .arg(Planned)
             .arg(Clock.Optimisations)
             .arg(Total / 1000.0, 0, 'f', 1)
             .arg(Clock.Geocoding / 1000.0, 0, 'f', 1)
             .arg(Clock.Optimising / 1000.0, 0, 'f', 1)
             .arg(Rest / 1000.0, 0, 'f', 1)
             .arg(Reporting / 1000.0, 0, 'f', 1)
             .arg(Clock.TimerWaits / 1000.0, 0, 'f', 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // When no display platform is set, the run goes offscreen. As root, the web engine runs without
  // its sandbox and GPU unless flags are already given.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  // TMPDIR points into a temporary directory that is removed when main returns.
  QTemporaryDir TempDir;
  qputenv("TMPDIR", TempDir.path().toLocal8Bit());
  QApplication Application(argc, argv);
  QString MapDir = ZEP_DEMO_MAP_DIR;
  QList<int> Counts{40, 100};
  const QStringList Arguments = Application.arguments().mid(1);
  // --orders replaces the default counts with a comma-separated list, and counts that do not parse
  // become 0. Any other argument is the map directory, and the last one given is used.
  for (int Index = 0; Index < Arguments.size(); ++Index) {
    if (Arguments[Index] == "--orders" && Index + 1 < Arguments.size()) {
      Counts.clear();
      for (const QString& Count : Arguments[++Index].split(',')) Counts << Count.toInt();
    } else if (Arguments[Index] == "--help") {
      std::cout << "zep-planrun-bench [MAPDIR] [--orders 40,100]\n";
      return 0;
    } else {
      MapDir = Arguments[Index];
    }
  }
  // Runs each count in order and stops at the first failure, returning its code.
  for (int Count : Counts)
    if (int Failed = RunOnce(MapDir, Count)) return Failed;
  return 0;
}
