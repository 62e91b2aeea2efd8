// The option controls of the calendar area, bound to settings records of the local store.
#include <QButtonGroup>
#include <QCheckBox>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "planning/mapserverdata.h"
#include "store/mapserverdb.h"
#include "widgets/planner.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/calendarrules.h"
#include "workspace/workspacehost.h"
#include "workspace/zeproutingform.h"

namespace {

// Settings class of CheckBox1 … CheckBox6; 0 for the one that is not stored.
constexpr int CheckBoxClass[7] = {0, 1011, 1012, 1013, 1014, 0, 1016};
// Settings class of the time grid choice; the stored value is the id of the checked button as
// text.
constexpr int TimeGridClass = 1018;

}  // namespace

void TZEPRoutingForm::SetOptionsFromSettings() {
  TMapServerDB* Store = Host.MapServerDB();
  for (int Number = 1; Number <= 6; ++Number) {
    const int Class = CheckBoxClass[Number];
    // A box is checked when its stored record is not empty. Class 0 and a missing store both leave
    // a box unchecked, so CheckBox5 always starts unchecked.
    CheckBox[Number]->setChecked(Class != 0 && Store && !Store->GetROData(Class, 1).isEmpty());
  }
  bool IsNumber = false;
  int GridIndex = Store ? Store->GetROData(TimeGridClass, 1).toInt(&IsNumber) : 0;
  // The fallback is button 1, which is "15 min" in the grid list. For example, a stored "7" has no
  // button, and a non-numeric value fails the number test; both end up at button 1.
  if (!IsNumber || !RadioGroup1Items->button(GridIndex)) GridIndex = 1;
  RadioGroup1Items->button(GridIndex)->setChecked(true);
  // The status filter and the display option always start at their first buttons and are not
  // restored.
  RadioGroup2Items->button(0)->setChecked(true);
  RadioGroup3Items->button(0)->setChecked(true);
}

// Handlers come after the initial states, so that setting those runs none of them.
void TZEPRoutingForm::AttachHandlers() {
  // Each lambda captures its button number, so one handler method serves several controls.
  for (int Number = 1; Number <= 6; ++Number)
    connect(CheckBox[Number], &QCheckBox::clicked, this,
            [this, Number] { CheckBox1Click(Number); });
  for (QButtonGroup* Group : {RadioGroup1Items, RadioGroup2Items, RadioGroup3Items})
    connect(Group, &QButtonGroup::idClicked, this, [this, Group] { RadioGroup1Click(Group); });
  for (int Number : {1, 2})
    connect(SpeedButton[Number], &QToolButton::clicked, this,
            [this, Number] { SpeedButton1Click(Number); });
  for (int Number : {3, 4})
    connect(SpeedButton[Number], &QToolButton::clicked, this,
            [this, Number] { SpeedButton3Click(Number); });
  connect(SpeedButton[7], &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  connect(SpeedButton[5], &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(SpeedButton[6], &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  connect(SpeedButton[17], &QToolButton::clicked, this, [this] { SpeedButton17Click(); });
  for (int Number : {8, 9, 10, 11, 19, 20})
    connect(SpeedButton[Number], &QToolButton::clicked, this,
            [this, Number] { SpeedButton8Click(Number); });
  AttachCalendarHandlers();
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(WebBrowser1, &QWebEngineView::loadProgress, this,
          [this](int Percent) { WebBrowser1ProgressChange(Percent); });
  connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& Info) { WebBrowser1LoadingChanged(Info); });
  connect(WebBrowser1, &QWebEngineView::loadFinished, this,
          [this] { WebBrowser1DocumentComplete(); });
  connect(WebBrowser2->page(), &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& Info) { WebBrowser2LoadingChanged(Info); });
  // FPostingPageLoading is true from here until WebBrowser2DocumentComplete clears it.
  connect(WebBrowser2, &QWebEngineView::loadStarted, this, [this] { FPostingPageLoading = true; });
  connect(WebBrowser2, &QWebEngineView::loadFinished, this,
          [this](bool Ok) { WebBrowser2DocumentComplete(Ok); });
}

// The calendar options act on the calendar only while it is shown; elsewhere they are only
// stored, so that an order list on the map is never replaced by calendar stations.
void TZEPRoutingForm::CheckBox1Click(int Number) {
  QCheckBox* Box = CheckBox[Number];
  const bool On = Box->isChecked();
  // CheckBox5 has settings class 0 and is not stored. The others store "X" for checked and an
  // empty text otherwise, which matches the non-empty test in SetOptionsFromSettings.
  if (Number != 5)
    if (TMapServerDB* Store = Host.MapServerDB())
      Store->SetROData(CheckBoxClass[Number], 1, On ? QStringLiteral("X") : QString());
  const bool Calendar = !CalendarPanel->isHidden();
  if (Number == 1) {
    ApplyColumnTimeAxes(On);
    if (Calendar) ShowCalendarRoutes();
  } else if (Number == 2 && Calendar) {
    LoadRouteStations(false);
  } else if (Number == 5) {
    PlannerWaitList1->setVisible(On);
    if (On && Calendar) ApplyDisplayOption();
  } else if (Number == 6) {
    // Switching the option off hides the footer at once. Switching it on recalculates day route 0
    // from route number 0, but only while the calendar is shown.
    if (!On) Planner1->Footer().Visible = false;
    if (On && Calendar) {
      MapServerData->RouteNr = 0;
      CalculateDayRoute(0);
    }
  }
  // Focus goes back to the planner grid after any option change.
  Planner1->GridControl()->setFocus();
}

void TZEPRoutingForm::RadioGroup1Click(QButtonGroup* Group) {
  if (Group == RadioGroup1Items) {
    if (TMapServerDB* Store = Host.MapServerDB())
      Store->SetROData(TimeGridClass, 1, QString::number(RadioGroup1Items->checkedId()));
    // The cell length is the first word of the caption; for example, "30 min" gives 30.
    SetCellLength(RadioGroup1Items->checkedButton()->text().section(' ', 0, 0).toInt());
    CalendarOptionChanged();
  } else if (Group == RadioGroup2Items) {
    Planner1->SetLayer(calendar::StatusFilterLayer(RadioGroup2Items->checkedId()));
    CalendarOptionChanged();
  } else if (!CalendarPanel->isHidden()) {
    ApplyDisplayOption();
  }
}

void TZEPRoutingForm::SpeedButton1Click(int Number) {
  if (!MapView) return;
  if (Number == 1)
    MapView->ZoomIn();
  else
    MapView->ZoomOut();
}

void TZEPRoutingForm::SpeedButton8Click(int Number) {
  // Buttons 8 and 20 both lead home, from the browser bar and the calendar bar. Buttons 11 and 19
  // both refresh.
  if (Number == 8 || Number == 20) {
    NavigateHome();
  } else if (Number == 9) {
    NavigateBack();
  } else if (Number == 10) {
    NavigateForward();
  } else {
    // Cut appointments not yet pasted are dropped before the view is refreshed.
    PlannerWaitList2->Items().ClearAll();
    RefreshData();
  }
}
