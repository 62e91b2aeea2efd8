// zep-calendar-bench: times of the staff deployment calendar against a running web application,
// as JSON: each technician's two weeks from page completion to the finished calendar with its
// orders on the map, a utilisation pass over the seven columns of a week, and the repaint after
// a move of one appointment.
//
//   zep-calendar-bench --home-url http://127.0.0.1:PORT/ --date dd.mm.yyyy [--moves N]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

#include "geo/map/defaultmap.h"
#include "planning/mapserverdata.h"
#include "shell/mainform.h"
#include "shell/tools/toolsession.h"
#include "store/mapserverdb.h"
#include "widgets/planner.h"
#include "workspace/mapviewbridge.h"
#include "workspace/zeproutingform.h"

namespace {

int Fail(const char* Text) {
  std::fprintf(stderr, "zep-calendar-bench: %s\n", Text);
  return 1;
}

bool PassDone(const TZEPRoutingForm& Form) {
  return !Form.Timer1->isActive() && !Form.NextCompletation && Form.MapServerData->RouteNr == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  QCommandLineParser Parser;
  const QCommandLineOption Home("home-url", "base address", "URL");
  const QCommandLineOption Date("date", "a day of the first week", "dd.mm.yyyy");
  const QCommandLineOption Moves("moves", "moves timed for the repaint", "N", "100");
  Parser.addOptions({Home, Date, Moves});
  Parser.process(Application);
  if (!Parser.isSet(Home) || !Parser.isSet(Date)) return Fail("--home-url and --date are needed");

  TMapServerDB().SetROData(1016, 1, QString());  // utilisation off until it is timed
  const std::unique_ptr<TMainForm> Main = OpenMainForm(Parser.value(Home), QSize(1600, 1000));
  TZEPRoutingForm* Form = FirstWorkspace(*Main);
  if (!Form) return Fail("no workspace opened");
  int Pages = 0;
  if (!AwaitStartPage(*Form, Pages)) return Fail("the start page did not arrive");

  QElapsedTimer Completed;
  QObject::connect(Form->WebBrowser1, &QWebEngineView::loadFinished, Form,
                   [&Completed] { Completed.start(); });
  // Page completion to the calendar shown with its orders on the map.
  const auto Show = [&](const QString& Technician, int AdditionalDays) {
    Pages = 0;
    Form->WebBrowser1->setUrl(QUrl(QStringLiteral("%1zep?routinglist26050&a&&&&&0&%2&%3&0&%4")
                                       .arg(Parser.value(Home), Technician, Parser.value(Date))
                                       .arg(AdditionalDays)));
    if (!WaitFor([&] { return Pages > 0 && PassDone(*Form); }, 120000, 1)) return -1.0;
    return Completed.nsecsElapsed() / 1e6;
  };

  if (Show("0", 0) < 0) return Fail("the day calendar did not arrive");
  QStringList Technicians;
  for (int Entry = 1; Entry < Form->ComboBox2->count(); ++Entry)
    Technicians << Form->ComboBox2->itemData(Entry).toString();
  QString PerTechnician;
  double Total = 0;
  int Appointments = 0;
  for (const QString& Technician : Technicians) {
    const double Ms = Show(Technician, 7);
    if (Ms < 0) return Fail("a two-week calendar did not arrive");
    int Orders = 0;
    for (int Index = 0; Index < Form->Planner1->Items().Count(); ++Index)
      Orders += Form->Planner1->Items().Items(Index)->ID() > 0;
    Total += Ms;
    Appointments += Orders;
    PerTechnician += QStringLiteral("%1{\"technician\": %2, \"appointments\": %3, \"ms\": %4}")
                         .arg(PerTechnician.isEmpty() ? "" : ", ", Technician)
                         .arg(Orders)
                         .arg(Ms, 0, 'f', 1);
  }

  // The utilisation pass over the seven columns of the first technician's week.
  if (Show(Technicians.value(0), 0) < 0) return Fail("the week did not arrive");
  Form->CheckBox[6]->setChecked(true);
  QElapsedTimer Pass;
  Pass.start();
  Form->MapServerData->RouteNr = 0;
  Form->CalculateDayRoute(0);
  if (!WaitFor([&] { return PassDone(*Form); }, 120000, 1)) return Fail("the pass did not end");
  const double PassMs = Pass.nsecsElapsed() / 1e6;
  Form->CheckBox[6]->setChecked(false);

  // A move of one appointment between two days, recorded and repainted.
  TPlannerItem* Moved = nullptr;
  for (int Index = 0; !Moved && Index < Form->Planner1->Items().Count(); ++Index)
    if (Form->Planner1->Items().Items(Index)->ID() > 0)
      Moved = Form->Planner1->Items().Items(Index);
  if (!Moved) return Fail("no appointment to move");
  const int Count = Parser.value(Moves).toInt();
  QElapsedTimer Repaint;
  Repaint.start();
  for (int Move = 0; Move < Count; ++Move) {
    const int From = Moved->ItemPos();
    const int To = From == 0 ? 1 : 0;
    Moved->SetItemPos(To);
    Form->Planner1ItemMove(Moved, From, To);
    Form->Planner1->GridControl()->repaint();
  }
  const double MoveMs = Repaint.nsecsElapsed() / 1e6 / std::max(Count, 1);

  std::printf(
      "{\"two_weeks_per_technician\": [%s], \"appointments\": %d, "
      "\"page_complete_to_calendar_on_map_ms_total\": %.1f, "
      "\"utilisation_pass_7_columns_ms\": %.1f, \"move_and_repaint_ms\": %.2f}\n",
      qPrintable(PerTechnician), Appointments, Total, PassMs, MoveMs);
  return 0;
}
