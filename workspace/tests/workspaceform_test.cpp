// The workspace window with a recording map server: creation, options, buttons, deferred
// steps and its entry in the main window's list.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEngineView>

#include "planning/mapserverdata.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/tests/testhost.h"
#include "workspace/zeproutingformvariants.h"

namespace {

// Open creates a form of the chosen variant on the shared host, keeps it for TearDown, and then
// increments Host.Counter.
class WorkspaceForm : public ::testing::Test {
 protected:
  template <typename Variant = TZEPRoutingFormRegister>
  Variant* Open() {
    auto* Form = TZEPRoutingForm::Create<Variant>(Host);
    Forms << Form;
    ++Host.Counter;
    return Form;
  }
  // Deletes only the forms still listed; a test that deletes a form itself must first remove it
  // from Forms.
  void TearDown() override { qDeleteAll(Forms); }
  TTestHost Host;
  QList<TZEPRoutingForm*> Forms;
};

// The new entry is empty and selected. Its item data is the address of the form's FormId, which is
// what identifies the form's entry.
TEST_F(WorkspaceForm, CreationNumbersTheWorkspaceAndAddsAnEmptySelectedEntry) {
  Open();
  auto* Second = Open<TZEPRoutingFormSplit>();
  EXPECT_EQ(Second->FormId, "2");
  ASSERT_EQ(Host.List.count(), 2);
  EXPECT_EQ(Host.List.currentIndex(), 1);
  EXPECT_EQ(Host.List.itemText(1), "");
  EXPECT_EQ(Host.List.itemData(1).value<quintptr>(), reinterpret_cast<quintptr>(&Second->FormId));
  EXPECT_TRUE(Host.Calls.Log.contains("SelectInteractor(3)"));
  EXPECT_EQ(Second->SubmitMode, 0);
  EXPECT_TRUE(Second->WebBrowser2->isHidden());
}

TEST_F(WorkspaceForm, ControlsCarryTheirNamesHintsAndInitialStates) {
  auto* Form = Open();
  for (const char* Name : {"BrowserPanel",     "BrowserButtons",   "WebBrowser1",
                           "WebBrowser2",      "MapPanel",         "MapButtons",
                           "MapControl",       "CalendarPanel",    "CalendarButtons",
                           "CalendarOptions",  "CalendarSplitter", "Planner1",
                           "PlannerWaitList1", "PlannerWaitList2", "StatusBar1",
                           "Timer1",           "MonthCalendar1",   "Edit1",
                           "GroupBox1",        "RadioGroup3",      "CheckBox6",
                           "PageControl1",     "TabSheet2"})
    EXPECT_NE(Form->findChild<QObject*>(Name), nullptr) << Name;
  // SpeedButton is indexed from 1 to 20, matching the object names.
  for (int Number = 1; Number <= 20; ++Number)
    EXPECT_EQ(Form->SpeedButton[Number]->objectName(), QStringLiteral("SpeedButton%1").arg(Number));
  EXPECT_EQ(Form->SpeedButton[9]->toolTip(), QString::fromUtf8("Seite zurück"));
  EXPECT_EQ(Form->SpeedButton[15]->toolTip(), QString::fromUtf8("Terminänderungen speichern"));
  EXPECT_EQ(Form->SpeedButton[19]->toolTip(), "Kalenderanzeige aktualisieren");
  for (int Number : {3, 4, 7, 8, 9, 10, 11, 17}) EXPECT_TRUE(Form->SpeedButton[Number]->isHidden());
  for (int Number : {13, 14, 15, 16}) EXPECT_FALSE(Form->SpeedButton[Number]->isEnabled());
  EXPECT_EQ(Form->Label4->text(), "Suche von Kalendereinträgen:");
  EXPECT_TRUE(Form->CalendarPanel->isHidden());
  // PageControl1 belongs to the register variant, which Open creates by default.
  auto* Tabs = static_cast<TZEPRoutingFormRegister*>(Form)->PageControl1;
  EXPECT_EQ(Tabs->tabText(0), "Datenansicht");
  EXPECT_EQ(Tabs->tabText(1), "Karte");
}

// 1011 "X" checks CheckBox1 and 1012 "" leaves CheckBox2 unchecked. The grid setting keeps "4" and
// "0", while empty, non-numeric, "6" and "-1" fall back to 1. The stored grid value is unchanged,
// which shows that no handler ran.
TEST_F(WorkspaceForm, OptionsStartFromTheSettingsWithoutRunningTheirHandlers) {
  const struct {
    QString Grid;
    int Index;
  } Cases[] = {{"", 1}, {"abc", 1}, {"4", 4}, {"0", 0}, {"6", 1}, {"-1", 1}};
  for (const auto& Case : Cases) {
    Host.Store->SetROData(1011, 1, "X");
    Host.Store->SetROData(1012, 1, "");
    Host.Store->SetROData(1018, 1, Case.Grid);
    auto* Form = Open();
    EXPECT_TRUE(Form->CheckBox[1]->isChecked());
    EXPECT_FALSE(Form->CheckBox[2]->isChecked());
    EXPECT_FALSE(Form->CheckBox[5]->isChecked());
    EXPECT_EQ(Form->RadioGroup1Items->checkedId(), Case.Index) << Case.Grid.toStdString();
    EXPECT_EQ(Host.Store->GetROData(1018, 1), Case.Grid);  // nothing stored back
  }
}

// Each click writes its option back: CheckBox3 toggles 1013 between "X" and "", and the fourth
// radio button stores "4".
TEST_F(WorkspaceForm, ClicksStoreTheOptions) {
  Host.Store->SetROData(1013, 1, "");
  auto* Form = Open();
  Form->show();
  Form->CheckBox[3]->click();
  EXPECT_EQ(Host.Store->GetROData(1013, 1), "X");
  Form->CheckBox[3]->click();
  EXPECT_EQ(Host.Store->GetROData(1013, 1), "");
  Form->RadioGroup1Items->button(4)->click();
  EXPECT_EQ(Host.Store->GetROData(1018, 1), "4");
  // Checking CheckBox5 shows the first waiting list and stores "" under 1015.
  Form->CheckBox[5]->click();
  EXPECT_FALSE(Form->PlannerWaitList1->isHidden());
  EXPECT_EQ(Host.Store->GetROData(1015, 1), "");
}

// Workflow 0 or below hides home and refresh (8, 11) and back and forward (9, 10). Workflows 1 to
// 49 show all four. Workflow 50 shows only home and refresh.
TEST_F(WorkspaceForm, BrowserButtonsFollowTheWorkflow) {
  auto* Form = Open();
  const struct {
    int Workflow;
    bool HomeAndRefresh;
    bool BackAndForward;
  } Cases[] = {{-1, false, false}, {0, false, false}, {1, true, true},
               {12, true, true},   {49, true, true},  {50, true, false}};
  for (const auto& Case : Cases) {
    Form->MapServerData->WorkflowId = Case.Workflow;
    Form->UpdateBrowserButtons();
    EXPECT_EQ(!Form->SpeedButton[8]->isHidden(), Case.HomeAndRefresh) << Case.Workflow;
    EXPECT_EQ(!Form->SpeedButton[11]->isHidden(), Case.HomeAndRefresh) << Case.Workflow;
    EXPECT_EQ(!Form->SpeedButton[9]->isHidden(), Case.BackAndForward) << Case.Workflow;
    EXPECT_EQ(!Form->SpeedButton[10]->isHidden(), Case.BackAndForward) << Case.Workflow;
  }
}

// Step 4 brings the header-chosen column back; step 3 would move RouteNr on instead.
TEST_F(WorkspaceForm, OnlyTheLastScheduledStepRunsAndZeroCancels) {
  auto* Form = Open();
  TMapServerData& Data = *Form->MapServerData;
  Data.TRouteNr = 2;
  Data.RouteNr = 7;
  // Scheduling again replaces the pending step, so only step 4 runs.
  Form->ScheduleStep(3);
  Form->ScheduleStep(4);
  EXPECT_TRUE(WaitFor([&] { return !Form->Timer1->isActive(); }));
  EXPECT_EQ(Data.RouteNr, 2);
  Data.RouteNr = 7;
  Form->ScheduleStep(4);
  // Step 0 stops the timer, so the pending step never runs.
  Form->ScheduleStep(0);
  EXPECT_FALSE(Form->Timer1->isActive());
  Form->WaitAfterOptimizing = 5;
  Form->ScheduleStep(4);
  // With WaitAfterOptimizing 5 the timer interval becomes 9.
  EXPECT_EQ(Form->Timer1->interval(), 9);
  EXPECT_TRUE(WaitFor([&] { return Data.RouteNr == 2; }));
}

// The entry of Third moves to index 1 and is still found by its FormId address. The selection is
// cleared, although it was on Third.
TEST_F(WorkspaceForm, ClosingRemovesExactlyItsOwnEntry) {
  Open();
  auto* Second = Open();
  auto* Third = Open();
  Host.List.setCurrentIndex(2);
  // Removed from Forms so that TearDown does not delete it a second time.
  Forms.removeOne(Second);
  delete Second;
  ASSERT_EQ(Host.List.count(), 2);
  EXPECT_EQ(Host.List.itemData(1).value<quintptr>(), reinterpret_cast<quintptr>(&Third->FormId));
  EXPECT_EQ(Host.List.currentIndex(), -1);
}

// Activation selects the form's own entry and hands its Geocoding object to the host's server.
TEST_F(WorkspaceForm, ActivationSelectsTheEntryAndLendsItsGeocodingToTheDialog) {
  auto* First = Open();
  Open();
  First->FormActivate();
  EXPECT_EQ(Host.List.currentIndex(), 0);
  EXPECT_EQ(Host.Server.Served, First->Geocoding.get());
}

// Error number 31 is reported with the step's name, and no routing adapter is kept.
TEST_F(WorkspaceForm, ARoutingAdapterThatFailsIsReportedAndDiscarded) {
  Host.Calls.RoutingErrorNr = 31;
  auto* Form = Open();
  EXPECT_EQ(Host.Errors, QStringList{"31:Erstellung der Routenliste"});
  EXPECT_EQ(Form->Routing, nullptr);
}

// Calendar mode hides the browser, renames tab 0 and switches to tab 1. Leaving it restores the
// name and tab 0.
TEST_F(WorkspaceForm, CalendarModeSwapsTheViewsAndNamesTheTab) {
  auto* Form = Open();
  Form->ShowCalendar(true, true);
  auto* Tabs = static_cast<TZEPRoutingFormRegister*>(Form)->PageControl1;
  EXPECT_FALSE(Form->CalendarPanel->isHidden());
  EXPECT_TRUE(Form->BrowserPanel->isHidden());
  EXPECT_EQ(Tabs->tabText(0), "Personaleinsatzplanung");
  EXPECT_EQ(Tabs->currentIndex(), 1);
  Form->ShowCalendar(false, false);
  EXPECT_EQ(Tabs->tabText(0), "Datenansicht");
  EXPECT_EQ(Tabs->currentIndex(), 0);
}

// Status panels can be read back right after ShowStatus, and SetStatusText on the map server data
// also reaches panel 1.
TEST_F(WorkspaceForm, ShowStatusPaintsAtOnce) {
  auto* Form = Open();
  Form->ShowStatus("42", 0);
  Form->ShowStatus("Geocodierung", 1);
  EXPECT_EQ(Form->StatusText(0), "42");
  EXPECT_EQ(Form->StatusText(1), "Geocodierung");
  Form->MapServerData->SetStatusText("vom Hub", 1);
  EXPECT_EQ(Form->StatusText(1), "vom Hub");
}

}  // namespace
