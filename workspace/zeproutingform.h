#pragma once

#include <QMap>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/datetime.h"
#include "workspace/exportdialogs.h"
#include "workspace/mapservices.h"
#include "workspace/routestop.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolButton;
class QWebEngineLoadingInfo;
class QWebEngineView;
class TMapServerData;
class TPlanner;
class TPlannerDatePicker;
class TPlannerItem;
class TPlannerWaitList;
class TStation;
class TProgressPanel;
class TWebDocument;
class TWorkspaceHost;

// One workspace: the web application in a web view, the orders of the current task on a map
// and, for staff deployment, a calendar. It owns its planning data hub and map adapters and
// shares only what the main window holds. The two variants differ in where the three panels
// go. Create one through Create<Variant>(), which runs the creation steps once the variant's
// layout is known.
class TZEPRoutingForm : public QWidget {
 public:
  ~TZEPRoutingForm() override;

  template <typename Variant>
  static Variant* Create(TWorkspaceHost& Host, QWidget* Parent = nullptr) {
    auto* Form = new Variant(Host, Parent);
    Form->FormCreate();
    return Form;
  }

  // ---- Exports (routeexport.cpp, mapexport.cpp, calendarexports.cpp) ----
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton17Click();
  // Whether column Column shows, in its visible time range, a completed item of order ID; the
  // first item of the order decides.
  bool IsCompletedItem(int ID, int Column);
  // Writes the day route of calendar column Column as a printable PDF: technician, date, the
  // map moved onto the day's stops with their numbers, and the stops in arrival order with the
  // driving listing when the route calculated last was this day's. For the column header's
  // menu; false with the reason told through ExportDialogs.
  bool PrintDayRouteSheet(int Column, const QString& FileName);
  // Writes the appointments of the shown week (week mode: one technician) as an iCalendar
  // file for the technician's phone; false with the reason told through ExportDialogs.
  bool SaveWeekAppointments(const QString& FileName);
  // The date a calendar column stands for, and its technician's caption.
  TDateTime ColumnDate(int Column) const;
  QString ColumnTechnician(int Column) const;
  TExportDialogs ExportDialogs{this};

  // ---- Views ----
  virtual void ShowCalendar(bool CalendarMode, bool ShowMap);
  virtual void SetActivePage(int Value) = 0;

  // ---- Status and deferred steps ----
  // Sets a status panel and paints it at once, processing pending events.
  void ShowStatus(const QString& Text, int Panel);
  QString StatusText(int Panel) const;
  // Runs Step one timer tick of WaitAfterOptimizing + Step ms later; 0 cancels.
  void ScheduleStep(int Step);
  void UpdateBrowserButtons();

  // ---- Web application ----
  void NavigateHome();
  void NavigateBack();
  void NavigateForward();
  void RefreshData();
  void NavigateToResultSite(int ENr, const QString& EMsg);
  void LoadPostingPage();
  void PostGeocodingResults();
  // Fills the posting page's form FormName (its "__1" must hold Letter) with Values by element
  // name and submits it under Mode; Done tells whether the page had that form and whether it
  // was sent.
  void SubmitPostingForm(const QString& FormName, const QString& Letter,
                         const QMap<QString, QString>& Values, quint8 Mode,
                         std::function<void(bool FormFound, bool Submitted)> Done = {});
  void SubmitSelection(std::function<void(const QString& Condition)> Done = {});
  void AfterMapSelection();
  void RequestCalendarData(int AdditionalDays);
  void OpenOrderPage(int AuftragId) const;
  // Dispatches the hub's current block by its workflow number.
  void ProcessWebData();

  // ---- Period planning run ----
  // One step of the run: prepares the step class, then has the routing adapter optimise.
  void RunOptimizingStep();
  // The routing adapter's answer to a step: second pass, next step, or the report.
  void AfterOptimizingStep();
  // Posts the planned arrivals of the rows under "Route" + RouteCondition through "Form1".
  void ReportRoutes(bool Single, const QString& RouteCondition);

  // ---- Window events ----
  void FormActivate();

  // ---- Calendar (calendarview.cpp) ----
  // Reads query QNr (1 … 6) of the hub's block into the calendar.
  void ReadCalendarQuery(int QNr);
  void CheckItemWarnings(TPlannerItem* Item, int Flags);
  TPlannerItem* FindItem(int ID) const;
  int WeekdayIndex(TDateTime Date) const;
  bool IsInView(const QString& ADeviceId, TDateTime Date) const;
  // Column of the technician with that id in day mode; -1 when there is none.
  int TechnicianColumn(const QString& ADeviceId) const;
  void SearchEntries();
  void ComboBox1Change(QComboBox* Sender);
  void MonthCalendar1DaySelect(TDateTime ADate);
  void Planner1PlannerNext();
  void Planner1PlannerPrev();

  // ---- Calendar columns, map and utilisation (calendarcolumns.cpp) ----
  void ShowCalendarRoutes();
  void LoadRouteStations(bool PinTimes);
  void CalculateDayRoute(quint8 Mode);
  void ShowUtilisation();
  void Planner1HeaderClick(int SectionIndex);
  QString Planner1FooterHint(int SectionIndex) const;

  // ---- Day routes of the calendar (dayroutework.cpp) ----
  // Optimises the day route of column Column − 1 (−1: the chosen column, RouteNr).
  void OptimizeDayRoute(int Column);
  void SetDayTimeWindow();
  void AfterDayRouteOptimized();
  void AfterDayRouteChecked();
  void Planner1HeaderRightClick(int SectionIndex);
  void AddHeaderMenuItem(const QString& Caption, bool Enabled);
  void HeaderMenuClick(int Position);
  void SelectColumnAppointments();

  // ---- Appointment editing (appointmentediting.cpp) ----
  void RecordTerminChange(TPlannerItem* Item, int Column, TDateTime When);
  void ApplyItemPosition(TPlannerItem* Item, bool Reoptimize);
  void MoveToClipboard();
  void CutAppointments();
  void PasteAppointments();
  void DiscardPlanning();
  void ClearItemSelection();
  void SelectItemsFromMap();
  void UpdateStationMarker(TStation* Station, const QString& Text, int Shape, qint64 Color);
  // Terminänderungen speichern (15) or verwerfen (16).
  void SpeedButton15Click(int Number);
  void Planner1ItemSelect(TPlannerItem* Item);
  void Planner1ItemUnSelect(TPlannerItem* Item);
  void Planner1ItemRightClick(TPlannerItem* Item);
  void Planner1ItemMove(TPlannerItem* Item, int FromPos, int ToPos);
  void Planner1ItemSize(TPlannerItem* Item);
  bool Planner1DragOver(QObject* Source, int X, int Y) const;
  void Planner1DragDrop(QObject* Source, int X, int Y);
  void Planner1PlannerMouseDown(Qt::MouseButton Button, int X, int Y);
  void PlannerWaitList1ItemSelect();

  // Answer the error and warning message boxes of a workflow; a test sets them to answer
  // without a dialog.
  std::function<void(const QString& Text)> ShowErrorBox;
  std::function<void(const QString& Text)> ShowWarningBox;
  // Called when a page of WebBrowser1 or WebBrowser2 has been handled completely.
  std::function<void(int Browser)> AfterPageHandled;

 protected:
  TZEPRoutingForm(TWorkspaceHost& Host, QWidget* Parent);
  virtual void ArrangePanels() = 0;
  QWidget* Content() const { return FContent; }
  void FormCreate();

 private:
  void CreateControls();
  void CreateBrowserPanel();
  void CreateMapPanel();
  void CreateCalendarPanel();
  void CreateCalendarOptions();
  void CreateStatusBar();
  void SetButtonHints();
  void SetOptionsFromSettings();
  void AttachHandlers();
  void CreateMapObjects();

  // Export parts.
  // Tells the user how saving FileName went: the status line on success, else Error in a
  // message. Answers Saved.
  bool ReportSaved(bool Saved, const QString& FileName, const QString& Error);
  QList<TRouteStop> SelectRouteStops(const QString& SQLWhere);
  QList<TRouteStop> DayRouteStopsToExport();

  QToolButton* ToolButton(QWidget* Bar, const QString& Name, int X);
  QCheckBox* OptionCheckBox(const QString& Name, const QString& Caption, int X, int Y);
  QGroupBox* RadioGroup(const QString& Name, const QString& Caption, const QStringList& Items,
                        int Columns, QButtonGroup*& Group);

  // Event handlers.
  void SpeedButton1Click(int Number);
  void SpeedButton3Click(int Number);
  void SpeedButton7Click();
  void SpeedButton8Click(int Number);
  void CheckBox1Click(int Number);
  void RadioGroup1Click(QButtonGroup* Group);
  void Timer1Timer();
  void WebBrowser1ProgressChange(int Percent);
  void WebBrowser1DocumentComplete();
  void WebBrowser1LoadingChanged(const QWebEngineLoadingInfo& Info);
  void WebBrowser2DocumentComplete(bool Ok);
  void WebBrowser2LoadingChanged(const QWebEngineLoadingInfo& Info);

  // Web exchange parts.
  void ReadCompletedPage(const QString& Body);
  void FinishPage(int Browser);
  void ContinueForm();
  void SubmitListForm(const QString& Condition, int TargetIndex);
  void DeleteSelectedAndSubmit(bool VisibleStations, bool MarkOnly, bool OptAssistMode,
                               std::function<void(const QString&)> Done);
  void ShowPage(const QString& Url);

  // Dispatcher parts.
  void CommonStart();
  void CommonEnd();
  void ProcessSetUp();
  void ProcessPageTitle();
  void ProcessOrderList();
  void ProcessGpsTrack();
  void ProcessPeriodOptimization();

  // Planning run parts.
  void TakePeriodOrders();
  void GeocodePeriodOrders();
  void SetRunCallbacks(bool On);
  bool OptimizeCurrentStep();
  void EndRunWithError(int ENr, const QString& EMsg);
  void FinishDayRouteStep();
  void FinishPeriodStep();
  bool PeriodWorkLeft();
  void RunDeferredPlanningStep(int Step);
  void PostReport(const QString& Lines, bool Retry);
  void ErrorBox(const QString& Text);
  void WarningBox(const QString& Text);
  void ProcessMapRect(int QNr);
  bool RenameFromPageTitle();
  void ClearCalendarAndWaitList();
  bool QueryIsEmpty(int QNr);
  QString QueryText(int QNr);
  void RunAddressCheck();
  void PutStationsOnMap(qint64 Color, const QString& Titles);
  void ProcessCalendarData();
  void SyncCalendarQuery(int QNr, int ReiheClass, TDateTime FirstKalDate);

  // Calendar parts.
  void SetUpCalendar();
  void InitTimeAxis();
  void ApplyColumnTimeAxes(bool On);
  void AttachCalendarHandlers();
  void ReadProjects();
  void ReadTechnicians();
  void ReadDateAndHeader();
  void ReadAppointments();
  void ReadAbsences();
  void ReadWaitList();
  TPlannerItem* AddOrderItem(const QStringList& Fields);
  void AddAppointmentItems(const QStringList& Fields);
  void AddWaitListItem(const QStringList& Fields);
  void ReplayTerminChange(const QString& Line);
  void SkipCalendarRow(const QString& Reason);
  void ShowCalendarNotes();
  int OrderItemColumn(const QString& ADeviceId, TDateTime Start) const;
  void ApplyDisplayOption();
  void SetCellLength(int Minutes);
  void CalendarOptionChanged();
  QString ItemHint(const TPlannerItem* Item) const;

  // Calendar column parts.
  void WriteColumnRoutes();
  void SetHeaderImages();
  void SetColumnColors(int Column);
  void MarkWeekConflicts();
  void PutCalendarMarkers();
  bool PassesStatusFilter(const TPlannerItem* Item) const;
  void RetimeItem(TPlannerItem* Item, TStation* Station);
  void PinStationTimes(TStation* Station, TStation* Previous, bool& Lunch);
  double ColumnWorkDays(int Column);
  void FinishUtilisationColumn();

  // Day route parts.
  void RotateCalendar();
  void SaveDayRouteSheet();
  void SaveWeekCalendarFile();
  int DayRouteItemColumn() const;
  void MoveItemsToOptimisedTimes();
  void MoveSamePlaceGroup(const QString& Head, TDateTime& NextStart, TDateTime Day);
  void CheckDayRoute();
  void DrawDayRoute();
  void RemoveWaitingTimeItems(int Column);
  void AddWaitingTimeItem(const TPlannerItem* Before, int WaitSeconds);

  // Editing parts.
  void RefreshUtilisation(int ARouteNr);
  void WriteTerminChangeRow(int Number, const QString& Arrival, int Route);
  void EnableChangeButtons(bool Value);
  void FillItemMenu(TPlannerItem* Item);
  void FillGridMenu();
  void AfterTerminChangesPosted(bool Ok);
  void RenameListEntry();
  int ListEntryIndex() const;

 public:
  // ---- Fields ----
  QString WebAppURL;
  std::unique_ptr<TMapServerData> MapServerData;
  std::unique_ptr<TWorkspaceMapView> MapView;
  std::unique_ptr<TWorkspaceGeocoding> Geocoding;
  std::unique_ptr<TWorkspaceRouting> Routing;
  int TerminCheckLayer = 16;
  int WaitTimeLayer = 64;
  quint32 WaitAfterOptimizing = 100;
  bool NextCompletation = false;
  quint8 SubmitMode = 0;
  TDateTime PEPDate;
  QStringList TerminChanges;
  bool WeekMode = false;
  bool ItemSelectedFromMap = false;
  int AdditionalWeekDays = 0;
  std::unique_ptr<QMenu> PopupMenu;
  QStringList PFooterInfo;
  QString FormId;
  QString Caption;                // the window title as the web application named it
  TPlannerItem* PItem = nullptr;  // the current calendar item
  // Rows of the last calendar page that could not be shown, as German reasons.
  QStringList CalendarNotes;
  // Answers an information box (a posting that failed); a test sets it to answer without one.
  std::function<void(const QString& Text)> ShowInfoBox;

  // ---- Controls (object names as the controls are known) ----
  QWidget* BrowserPanel = nullptr;
  QWidget* BrowserButtons = nullptr;
  QWebEngineView* WebBrowser1 = nullptr;
  QWebEngineView* WebBrowser2 = nullptr;
  QWidget* MapPanel = nullptr;
  QWidget* MapButtons = nullptr;
  QWidget* MapControl = nullptr;
  QWidget* CalendarPanel = nullptr;
  QWidget* CalendarButtons = nullptr;
  QWidget* CalendarOptions = nullptr;
  QSplitter* CalendarSplitter = nullptr;
  TPlanner* Planner1 = nullptr;
  TPlannerWaitList* PlannerWaitList1 = nullptr;
  TPlannerWaitList* PlannerWaitList2 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  TProgressPanel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QTimer* Timer1 = nullptr;
  QToolButton* SpeedButton[21] = {};  // SpeedButton1 … SpeedButton20 at their numbers
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  TPlannerDatePicker* MonthCalendar1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QGroupBox* RadioGroup2 = nullptr;
  QGroupBox* RadioGroup3 = nullptr;
  QButtonGroup* RadioGroup1Items = nullptr;
  QButtonGroup* RadioGroup2Items = nullptr;
  QButtonGroup* RadioGroup3Items = nullptr;
  QCheckBox* CheckBox[7] = {};  // CheckBox1 … CheckBox6 at their numbers
  QLineEdit* Edit1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;

 protected:
  TWorkspaceHost& Host;

 private:
  QWidget* FContent = nullptr;
  TWebDocument* FDocument1 = nullptr;
  TWebDocument* FDocument2 = nullptr;
  bool FDestroying = false;
  // Changes sent through the posting form and not yet confirmed by the web application.
  QStringList FPostedTerminChanges;
  bool FPostingFailed = false;
  // A posting that finds the posting page loading, or without its form, waits for the page.
  bool FPostingPageLoading = false;
  std::function<void()> FWhenPostingPageReady;
  std::unique_ptr<QMenu> FGridMenu;
};
