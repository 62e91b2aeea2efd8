// The day routes of calendar columns: the column header's menu, optimising a column into new
// appointment times, the short-route second pass, and checking a column against its
// appointments.
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>

#include "base/datetimetext.h"
#include "workspace/tests/calendarfixture.h"

namespace {

// Station field indexes that the scripted optimiser fills with the arrival and the waiting time.
enum { kArrivalField = 24, kWaitField = 26 };

// Scripts the host's optimiser, drives the column header menu and waits until the optimiser's
// timer has finished applying results.
class DayRouteWork : public CalendarFixture {
 protected:
  // The optimiser's answer: each station's arrival (and wait) by order number.
  void AnswerWith(const QMap<QString, QPair<QString, int>>& Arrivals) {
    // Each station gets the arrival and wait keyed by its field 0, and then the stations are
    // reordered by arrival.
    Host.Calls.Optimiser = [Arrivals](TMapServerData& Data, TDateTime) {
      TStationList& Stations = *Data.StationList;
      QStringList Order = Arrivals.keys();
      // The sort key drops the space between date and time, e.g. "07.09.2016" + "12:30". The day
      // comes first, so the order is chronological within one month.
      std::sort(Order.begin(), Order.end(), [&](const QString& A, const QString& B) {
        return Arrivals[A].first.mid(0, 10) + Arrivals[A].first.mid(11) <
               Arrivals[B].first.mid(0, 10) + Arrivals[B].first.mid(11);
      });
      for (int Index = 0; Index < Stations.Count(); ++Index) {
        TStation* Station = Stations.GetStation(Index);
        // A station missing from Arrivals gets an empty arrival and a wait of "0", from
        // QMap::value's default pair.
        const auto Answer = Arrivals.value(Station->Field(0));
        Station->SetField(kArrivalField, Answer.first);
        Station->SetField(kWaitField, QString::number(Answer.second));
      }
      // The optimiser hands its stations back in driving order.
      for (int Target = 0; Target < Order.size(); ++Target) {
        // Moving one station at a time into Target leaves those already placed at lower indexes.
        // IndexOf finds the station by its order number.
        const int From = Stations.IndexOf(Order.at(Target));
        if (From >= 0 && From != Target) Stations.Move(From, Target);
      }
    };
  }
  // Lists the header popup's captions, with "-" for separators and " (aus)" appended to disabled
  // entries. The list is empty when the section shows no popup.
  QStringList MenuCaptions(int Section) {
    Form->Planner1HeaderRightClick(Section);
    QStringList Captions;
    if (!Form->Planner1->Header().PopupMenu) return Captions;
    for (QAction* Action : Form->PopupMenu->actions())
      Captions << (Action->isSeparator() ? "-"
                                         : Action->text() + (Action->isEnabled() ? "" : " (aus)"));
    return Captions;
  }
  // Position counts menu actions from 0, separators included, e.g. 5 rotates the view and 9 saves
  // the sheet.
  void ClickMenu(int Section, int Position) {
    Form->Planner1HeaderRightClick(Section);
    Form->HeaderMenuClick(Position);
  }
  QString StartOf(int ID) const { return FormatDateTime("hh:nn", Item(ID)->ItemStartTime()); }
  // Done once at least Count optimise calls are logged and Timer1 has stopped, so their results
  // have been applied.
  bool WaitForOptimisations(int Count) {
    return WaitFor([&] { return Calls("Optimize").size() >= Count && !Form->Timer1->isActive(); });
  }
  bool WaitFor(const std::function<bool()>& Done) {
    // Polls up to 200 × 10 ms, then waits 20 ms more so that events queued by the last step are
    // handled before the final check.
    for (int Round = 0; Round < 200 && !Done(); ++Round) QTest::qWait(10);
    QTest::qWait(20);
    return Done();
  }
};

TEST_F(DayRouteWork, TheHeaderMenuOffersTheDayRouteOnlyOnTheChosenColumn) {
  // Entries 0-3 and 9 are enabled only on the column chosen by a header click. The week export at
  // 10 stays off on a day page, and section 0 shows no menu.
  ShowDay({{1, "11"}, {2, "12"}});
  const QStringList Chosen{
      QString::fromUtf8("Tagesroute prüfen"),
      "Tagesroute berechnen",
      "Tagesroute optimieren",
      QString::fromUtf8("Alle Termine auswählen"),
      "-",
      "Kalenderansicht drehen",
      "Zeitachse strecken",
      QString::fromUtf8("Zeitachse zurücksetzen"),
      "-",
      QString::fromUtf8("Tagesroute als Laufzettel speichern…"),
      QString::fromUtf8("Termine der Woche als Kalenderdatei speichern… (aus)")};
  QStringList NotChosen = Chosen;
  for (int Position : {0, 1, 2, 3, 9}) NotChosen[Position] += " (aus)";
  EXPECT_EQ(MenuCaptions(2), NotChosen);
  Form->Planner1HeaderClick(2);
  EXPECT_EQ(MenuCaptions(2), Chosen);
  EXPECT_EQ(MenuCaptions(1), NotChosen);
  EXPECT_TRUE(MenuCaptions(0).isEmpty());
}

TEST_F(DayRouteWork, ViewEntriesRotateStretchAndResetTheGrid) {
  ShowDay({{1, "11"}});
  // Rotating to the top also clears CheckBox 1. Stretching adds 24 to the scale, and resetting
  // sets it back to 24.
  Form->CheckBox[1]->setChecked(true);
  ClickMenu(1, 5);
  EXPECT_EQ(Form->Planner1->Sidebar().Position, spTop);
  EXPECT_FALSE(Form->CheckBox[1]->isChecked());
  ClickMenu(1, 5);
  EXPECT_EQ(Form->Planner1->Sidebar().Position, spLeft);
  const int Scale = Form->Planner1->Display().DisplayScale();
  ClickMenu(1, 6);
  EXPECT_EQ(Form->Planner1->Display().DisplayScale(), Scale + 24);
  ClickMenu(1, 7);
  EXPECT_EQ(Form->Planner1->Display().DisplayScale(), 24);
}

TEST_F(DayRouteWork, SelectingAllAppointmentsTakesTheColumnsOpenOnesAndFocusesTheFirst) {
  ShowDay({{1, "12", "07.09.2016 11:00"},
           {2, "12", "07.09.2016 09:00"},
           {3, "12", "07.09.2016 08:00", "5"},
           {4, "11", "07.09.2016 08:00"}});
  // Column 2 is technician 12: its open appointments are selected, the completed type-5 one is
  // not, and focus goes to the earliest, order 2 at 09:00.
  Form->Planner1HeaderClick(2);
  ClickMenu(2, 3);
  EXPECT_TRUE(Item(1)->Selected());
  EXPECT_TRUE(Item(2)->Selected());
  EXPECT_FALSE(Item(3)->Selected());  // completed
  EXPECT_FALSE(Item(4)->Selected());  // another column
  EXPECT_EQ(Form->Planner1->Items().Selected(), Item(2));
  EXPECT_TRUE(Form->SpeedButton[13]->isEnabled());
}

TEST_F(DayRouteWork, OptimisingAColumnMovesItsAppointmentsToTheArrivalsWithLunch) {
  Form->CheckBox[3]->setChecked(true);
  Host.Calls.DrivingDuration = 240;  // 40 minutes: no second pass
  ShowDay({{5, "12", "07.09.2016 08:00"},
           {6, "12", "07.09.2016 10:00", "1", "3600"},
           {7, "12", "07.09.2016 15:00"},
           {8, "11", "07.09.2016 08:00"}});
  // The optimiser answers 6 first at 08:40, then 5 at 12:30, then 7 on the next day. Order 8
  // belongs to technician 11 and must not move.
  AnswerWith({{"5", {"07.09.2016 12:30", 0}},
              {"6", {"07.09.2016 08:40", 0}},
              {"7", {"08.09.2016 08:00", 0}}});
  Form->Planner1HeaderClick(2);
  ClickMenu(2, 2);
  ASSERT_TRUE(WaitForOptimisations(1));
  EXPECT_EQ(Calls("Optimize"), QStringList{"Optimize(3,0,75)"});
  // The day window starts at the earliest appointment, 08:00, and the break time is noon.
  EXPECT_EQ(Form->MapServerData->DayTimeWindow1, 8 * 3600);
  EXPECT_EQ(Form->MapServerData->BreakTime, 43200);
  EXPECT_EQ(StartOf(6), "08:40");
  EXPECT_EQ(StartOf(5), "13:30");  // after the lunch hour
  EXPECT_EQ(StartOf(7), "14:00");  // the next day's stop follows the last one
  EXPECT_EQ(StartOf(8), "08:00");
  // Changes are recorded in driving order, each with the order's stay (3600 for 6, the default
  // 1800 for the rest) and technician 12.
  EXPECT_EQ(Form->TerminChanges,
            (QStringList{"6=07.09.2016 08:40|3600|12", "5=07.09.2016 13:30|1800|12",
                         "7=07.09.2016 14:00|1800|12"}));
  EXPECT_EQ(RowValue(5, "ArrivalTime"), "07.09.2016 13:30");
}

TEST_F(DayRouteWork, AShortDayRouteIsOptimisedAgainWithTheTownProfile) {
  const struct {
    int Duration;
    int Distance;
    QStringList Optimisations;
  } Cases[] = {{120, 1200, {"Optimize(2,0,75)", "Optimize(2,9,0)"}},
               {120, 2500, {"Optimize(2,0,75)", "Optimize(2,0,0)"}},
               {240, 1200, {"Optimize(2,0,75)"}}};
  // A driving duration of 120 triggers a second pass, with profile 9 at a distance of 1200 and 0
  // at 2500. A duration of 240 stops after the first pass.
  for (const auto& Case : Cases) {
    Host.Calls.DrivingDuration = Case.Duration;
    Host.Calls.DrivingDistance = Case.Distance;
    ShowDay({{5, "12", "07.09.2016 08:00"}, {6, "12", "07.09.2016 10:00"}});
    AnswerWith({{"5", {"07.09.2016 09:00", 0}}, {"6", {"07.09.2016 10:30", 0}}});
    Form->Planner1HeaderClick(2);
    // Clearing the log leaves only this case's optimise calls to compare.
    Host.Calls.Log.clear();
    Form->OptimizeDayRoute(2);
    ASSERT_TRUE(WaitForOptimisations(Case.Optimisations.size())) << Case.Distance;
    EXPECT_EQ(Calls("Optimize"), Case.Optimisations) << Case.Duration << " " << Case.Distance;
    EXPECT_EQ(StartOf(6), "10:30");
    // The settings left by the previous pass are reset so that each case starts from the same map
    // data.
    Form->MapServerData->FProfil = 0;
    Form->MapServerData->TimeFactor = 0;
  }
}

TEST_F(DayRouteWork, ACheckFlagsAppointmentsMovedToAnotherDayAndShowsLongWaits) {
  ShowDay({{5, "12", "07.09.2016 08:00"},
           {6, "12", "07.09.2016 10:00"},
           {7, "12", "07.09.2016 12:00"},
           {8, "12", "07.09.2016 14:00"}});
  // Order 8 comes back on the next day. Order 6 waits 1200 and order 7 waits 900.
  AnswerWith({{"5", {"07.09.2016 08:00", 0}},
              {"6", {"07.09.2016 10:00", 1200}},
              {"7", {"07.09.2016 12:00", 900}},
              {"8", {"08.09.2016 08:00", 0}}});
  Form->Planner1HeaderClick(2);
  ClickMenu(2, 0);
  ASSERT_TRUE(WaitForOptimisations(1));
  // The moved order flashes with a red track. The 900 wait is below the threshold, so only the
  // 1200 wait before 10:00 becomes a layer-64 item.
  EXPECT_TRUE(Item(8)->Flashing());
  EXPECT_EQ(Item(8)->TrackColor().name(), "#ff0000");
  EXPECT_FALSE(Item(7)->Flashing());
  QStringList Waits;
  const TPlannerItems& Items = Form->Planner1->Items();
  for (int Index = 0; Index < Items.Count(); ++Index)
    if (Items.Items(Index)->Layer() == 64) Waits << Items.Items(Index)->Text().join('|');
  EXPECT_EQ(Waits, QStringList{"Wartezeit 09:40 - 10:00"});
  EXPECT_TRUE(Form->TerminChanges.isEmpty());  // a check moves nothing
  // A second check replaces the waiting times instead of adding to them.
  Host.Calls.Log.clear();
  ClickMenu(2, 0);
  ASSERT_TRUE(WaitForOptimisations(1));
  int Count = 0;
  for (int Index = 0; Index < Items.Count(); ++Index) Count += Items.Items(Index)->Layer() == 64;
  EXPECT_EQ(Count, 1);
}

TEST_F(DayRouteWork, TheChosenDaysSheetAndTheWeeksAppointmentsAreSavedFromTheMenu) {
  ShowWeek({{5, "11", "07.09.2016 09:00"}, {6, "11", "08.09.2016 10:00"}});
  // On this week page section 3 is Wednesday 07.09, which holds order 5. Order 6 falls on
  // Thursday.
  Form->Planner1HeaderClick(3);
  QTemporaryDir Folder;
  QStringList Asked;
  // The save dialog is answered with a file in the temporary folder, named after the suggested
  // suffix.
  Form->ExportDialogs.AskSaveFileName = [&](TSaveRequest& Request) {
    Asked << Request.DefaultSuffix;
    Request.FileName = Folder.filePath("Woche." + Request.DefaultSuffix);
    return true;
  };
  // Entry 9 saves the chosen day's sheet as PDF, and entry 10 saves the week's appointments as a
  // calendar file with one event per appointment.
  ClickMenu(3, 9);
  ClickMenu(3, 10);
  EXPECT_EQ(Asked, (QStringList{"pdf", "ics"}));
  QFile Sheet(Folder.filePath("Woche.pdf"));
  ASSERT_TRUE(Sheet.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Sheet.read(4) == "%PDF");
  QFile Appointments(Folder.filePath("Woche.ics"));
  ASSERT_TRUE(Appointments.open(QIODevice::ReadOnly));
  const QByteArray Text = Appointments.readAll();
  EXPECT_TRUE(Text.startsWith("BEGIN:VCALENDAR"));
  EXPECT_EQ(Text.count("BEGIN:VEVENT"), 2);
}

TEST_F(DayRouteWork, OptimisingWithoutAChosenColumnSaysWhatToDo) {
  ShowDay({{5, "12"}});
  // -1 means no column is chosen, so nothing is optimised and the status points to the column
  // header.
  Form->OptimizeDayRoute(-1);
  EXPECT_TRUE(Calls("Optimize").isEmpty());
  EXPECT_TRUE(Form->StatusText(1).contains("Spaltenkopf"));
}

}  // namespace
