// The staff deployment calendar: set-up, reading a calendar page into combo boxes, columns
// and items, warnings, the option controls, hints and the search.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

#include "base/datetimetext.h"
#include "planning/mapserverdata.h"
#include "widgets/planner.h"
#include "widgets/plannerdatepicker.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/calendarpictures.h"
#include "workspace/calendarrules.h"
#include "workspace/zeproutingform.h"

namespace {

// Fields of a query 4 row (an appointment of an order).
enum OrderField {
  // Only these indices of a separator-split row are read. kOrderFieldCount sizes the row that
  // ReplayTerminChange builds.
  kNumber = 0,
  kStay = 6,
  kTechnician = 12,
  kStart = 13,
  kType = 14,
  kText = 15,
  kPreselected = 16,
  kFlags = 17,
  kOrderFieldCount = 18
};
// Lines of an item's attached list.
enum ItemLine { kStayLine = 0, kCutTimeLine = 1, kDeliveredFlagsLine = 2 };

// ReadTechnicians clamps a page's requested day count to this many week columns.
const int MaxWeekColumns = 63;

QStringList BrokenLines(const QString& Text) {
  // Page text marks line breaks with "¶"; both "¶" and "\n" split. The copy is needed because
  // replace works in place.
  return QString(Text).replace(QString::fromUtf8("¶"), QStringLiteral("\n")).split('\n');
}

double Day(TDateTime Value) { return std::floor(Value.Value()); }

// Three lines in ItemLine order: the stay in seconds, an empty cut-time line, and the delivered
// flags. The flags line stays "0" until CheckItemWarnings stores them.
std::unique_ptr<TStringList> StayList(int Stay) {
  auto List = std::make_unique<TStringList>();
  List->Add(QString::number(Stay));
  List->Add(QString());
  List->Add(QStringLiteral("0"));
  return List;
}

void AddIdEntry(QComboBox* Box, const QString& Caption, const QString& Id) {
  // The item data keeps the id, which ComboBox1Change and TechnicianColumn read back.
  Box->addItem(Caption, Id);
}

}  // namespace

void TZEPRoutingForm::SetUpCalendar() {
  // The display unit is set before InitTimeAxis, because the axis counts its cells in that unit.
  Planner1->Display().SetDisplayUnit(15);
  InitTimeAxis();
  TPlannerSidebar& Sidebar = Planner1->Sidebar();
  Sidebar.Width = 50;
  Sidebar.TimeIndicator = true;
  // The per-column axis layout follows CheckBox[1]'s current state.
  ApplyColumnTimeAxes(CheckBox[1]->isChecked());
  Planner1->Mode().TimeLineStart = TDateTime::FromQDateTime(QDateTime::currentDateTime());
  Planner1->SetPositionWidth(250);
  Planner1->MultiSelect = true;
  Planner1->HourType = ht24hrs;
  Planner1->ShowSelection = false;
  Planner1->IndicateNonVisibleItems = true;
  // The grid and the wait list get the same pictures, so an index from WarningImages means the
  // same warning in both.
  Planner1->PlannerImages() = WarningPictures();
  Planner1->ShowHint = true;
  Planner1->HintPause = -1;
  Planner1->Header().AllowPositionResize = true;
  Planner1->Header().RotateOnLeft = true;
  Planner1->NavigatorButtons().ShowHint = true;
  Planner1->DragItem = true;
  Planner1->Footer().Visible = false;
  Planner1->Footer().CustomCompletionValue = true;
  PlannerWaitList1->setFixedWidth(250);
  PlannerWaitList1->SetItemHeight(100);
  PlannerWaitList1->MultiSelect = true;
  PlannerWaitList1->ShowSelection = true;
  PlannerWaitList1->ShowHint = true;
  PlannerWaitList1->Images = WarningPictures();
  PlannerWaitList2->hide();
  // The checked button's first word is read as minutes, e.g. "15 …" gives 15. A word that is not a
  // number gives 0, which SetCellLength ignores.
  SetCellLength(RadioGroup1Items->checkedButton()->text().section(' ', 0, 0).toInt());
}

// "Zeitleiste je Spalte": a time axis with the occupied times in the gap before every column
// instead of the one on the left.
void TZEPRoutingForm::ApplyColumnTimeAxes(bool On) {
  // Each column gets a 48-pixel gap for its own axis, and the left sidebar is hidden meanwhile, so
  // only one kind of axis shows.
  Planner1->SetPositionGap(On ? 48 : 0);
  TPlannerSidebar& Sidebar = Planner1->Sidebar();
  Sidebar.ShowInPositionGap = On;
  Sidebar.ShowOccupied = On;
  Sidebar.Visible = !On;
}

void TZEPRoutingForm::InitTimeAxis() {
  TPlannerDisplay& Display = Planner1->Display();
  // Counts the cells in a day. With a 15-minute unit that is 96, so the active range is cells 30
  // to 72 (7:30 to 18:00) and the view scrolls to 0.3 day (7:12).
  const int LastCell = 1440 / Display.DisplayUnit();
  Display.SetDisplayStart(0);
  Display.SetDisplayEnd(LastCell);
  Display.SetActiveStart(static_cast<int>(LastCell * 0.3125));
  Display.SetActiveEnd(static_cast<int>(LastCell * 0.75));
  Planner1->ScrollToTime(TDateTime(0.3));
}

void TZEPRoutingForm::SetCellLength(int Minutes) {
  // Zero or negative minutes leave the unit unchanged.
  if (Minutes > 0) Planner1->Display().SetDisplayUnit(Minutes);
}

void TZEPRoutingForm::AttachCalendarHandlers() {
  for (QComboBox* Box : {ComboBox1, ComboBox2})
    connect(Box, &QComboBox::activated, this, [this, Box] { ComboBox1Change(Box); });
  MonthCalendar1->OnDaySelect = [this](QObject*, TDateTime ADate) {
    MonthCalendar1DaySelect(ADate);
  };
  Planner1->OnPlannerNext = [this](QObject*) { Planner1PlannerNext(); };
  Planner1->OnPlannerPrev = [this](QObject*) { Planner1PlannerPrev(); };
  Planner1->OnItemHint = [this](QObject*, TPlannerItem* Item, QString& Hint) {
    Hint = ItemHint(Item);
  };
  // The wait list shares the grid's hint callback, so both show the caption followed by the text.
  PlannerWaitList1->OnItemHint = Planner1->OnItemHint;
  Planner1->OnHeaderHint = [this](QObject*, int Section, QString& Hint) {
    // Section 0 is the corner above the time axis; every other section shows its own caption.
    Hint = Section == 0 ? QString::fromUtf8("Zeilenhöhe mit linker/rechter Maustaste ändern")
                        : Planner1->Header().Captions.value(Section);
  };
  Planner1->OnItemSelect = [this](QObject*, TPlannerItem* Item) { Planner1ItemSelect(Item); };
  Planner1->OnItemUnSelect = [this](QObject*, TPlannerItem* Item) { Planner1ItemUnSelect(Item); };
  // Deactivating an item runs the same handler as unselecting it.
  Planner1->OnItemDeactivate = Planner1->OnItemUnSelect;
  Planner1->OnItemRightClick = [this](QObject*, TPlannerItem* Item) {
    Planner1ItemRightClick(Item);
  };
  Planner1->OnItemMove = [this](QObject*, TPlannerItem* Item, int, int, int FromPos, int, int,
                                int ToPos) { Planner1ItemMove(Item, FromPos, ToPos); };
  Planner1->OnItemSize = [this](QObject*, TPlannerItem* Item, int, int, int, int, int) {
    Planner1ItemSize(Item);
  };
  Planner1->OnDragOver = [this](QObject*, QObject* Source, int X, int Y, bool& Accept) {
    Accept = Planner1DragOver(Source, X, Y);
  };
  Planner1->OnDragDrop = [this](QObject*, QObject* Source, int X, int Y) {
    Planner1DragDrop(Source, X, Y);
  };
  Planner1->OnPlannerMouseDown = [this](QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers,
                                        int X, int Y) { Planner1PlannerMouseDown(Button, X, Y); };
  Planner1->OnFooterHint = [this](QObject*, int Section, QString& Hint) {
    Hint = Planner1FooterHint(Section);
  };
  Planner1->OnHeaderClick = [this](QObject*, int Section) { Planner1HeaderClick(Section); };
  Planner1->OnHeaderRightClick = [this](QObject*, int Section) {
    Planner1HeaderRightClick(Section);
  };
  PlannerWaitList1->OnItemSelect = [this](QObject*, TPlannerItem*) {
    PlannerWaitList1ItemSelect();
  };
  PlannerWaitList1->OnItemDblClick = [this](QObject*, TPlannerItem* Item) {
    OpenOrderPage(Item->ID());
  };
  connect(SpeedButton[13], &QToolButton::clicked, this, [this] { CutAppointments(); });
  connect(SpeedButton[14], &QToolButton::clicked, this, [this] { PasteAppointments(); });
  for (int Number : {15, 16})
    connect(SpeedButton[Number], &QToolButton::clicked, this,
            [this, Number] { SpeedButton15Click(Number); });
  connect(SpeedButton[12], &QToolButton::clicked, this, [this] { Planner1->SetPositionWidth(0); });
  connect(SpeedButton[18], &QToolButton::clicked, this, [this] { SearchEntries(); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { SearchEntries(); });
}

QString TZEPRoutingForm::ItemHint(const TPlannerItem* Item) const {
  // The caption comes first, then each line of the item's text.
  return QStringLiteral("%1\n%2").arg(Item->CaptionText(), Item->Text().join('\n'));
}

// ---- Requests ----

void TZEPRoutingForm::ComboBox1Change(QComboBox* Sender) {
  // Choosing an entry changes the project or technician of the next request. The page is then
  // requested again with the current extra week days.
  const QString Id = Sender->currentData().toString();
  if (Sender == ComboBox1)
    MapServerData->ProjectId = Id;
  else
    MapServerData->DeviceId = Id;
  RequestCalendarData(AdditionalWeekDays);
}

void TZEPRoutingForm::MonthCalendar1DaySelect(TDateTime ADate) {
  // Choosing the day already shown makes no request; the time of day is dropped before comparing.
  if (Day(ADate) == Day(PEPDate)) return;
  PEPDate = TDateTime(Day(ADate));
  RequestCalendarData(AdditionalWeekDays);
}

void TZEPRoutingForm::Planner1PlannerNext() {
  // Moves a week in week mode and a day in day mode. The month calendar is updated before the new
  // request.
  PEPDate += WeekMode ? 7 : 1;
  MonthCalendar1->SetDate(PEPDate);
  RequestCalendarData(AdditionalWeekDays);
}

void TZEPRoutingForm::Planner1PlannerPrev() {
  PEPDate -= WeekMode ? 7 : 1;
  MonthCalendar1->SetDate(PEPDate);
  RequestCalendarData(AdditionalWeekDays);
}

void TZEPRoutingForm::ApplyDisplayOption() {
  // A checked id outside 0–3 requests no extra days.
  RequestCalendarData(calendar::DisplayOptionDays(RadioGroup3Items->checkedId()));
}

// ---- Reading a calendar page ----

void TZEPRoutingForm::ReadCalendarQuery(int QNr) {
  // Each query number reads MapServerData->QueryData into its own part of the view; other numbers
  // are ignored. Query 3 uses WeekMode and the combo entries left by queries 1 and 2. Queries 4–6
  // place items in the columns that query 3 set up.
  switch (QNr) {
    case 1:
      ReadProjects();
      break;
    case 2:
      ReadTechnicians();
      break;
    case 3:
      ReadDateAndHeader();
      break;
    case 4:
      ReadAppointments();
      break;
    case 5:
      ReadAbsences();
      break;
    case 6:
      ReadWaitList();
      break;
    default:
      break;
  }
}

void TZEPRoutingForm::ReadProjects() {
  // Query 1 starts a new page, so the selection pointer, every grid and wait-list item, and the
  // cut button are reset.
  SpeedButton[13]->setEnabled(false);
  PItem = nullptr;
  Planner1->Items().ClearAll();
  PlannerWaitList1->Items().ClearAll();
  ComboBox1->clear();
  MapServerData->ProjectId = QStringLiteral("0");
  // Entry 0 stands for all projects. A row whose third field is "1" becomes the chosen project;
  // when several are marked, the last one wins.
  AddIdEntry(ComboBox1, "Alle Projekte", QStringLiteral("0"));
  int Chosen = 0;
  for (const QString& Line : MapServerData->QueryData) {
    if (Line.isEmpty()) continue;
    const QStringList Fields = Line.split(MapServerData->FSeparator);
    AddIdEntry(ComboBox1, Fields.value(1), Fields.value(0));
    if (Fields.value(2) == QLatin1String("1")) {
      MapServerData->ProjectId = Fields.value(0);
      Chosen = ComboBox1->count() - 1;
    }
  }
  ComboBox1->setCurrentIndex(Chosen);
}

void TZEPRoutingForm::ReadTechnicians() {
  ComboBox2->clear();
  MapServerData->DeviceId = QStringLiteral("0");
  // The empty entry 0, with id "0", keeps technicians at entries 1 and up, so day-mode column n is
  // entry n+1.
  AddIdEntry(ComboBox2, QString(), QStringLiteral("0"));
  // Day mode, with one column per technician, is kept unless some row carries a day count.
  WeekMode = false;
  RadioGroup3->setEnabled(false);
  int Chosen = 0;
  for (const QString& Line : MapServerData->QueryData) {
    if (Line.isEmpty()) continue;
    const QStringList Fields = Line.split(MapServerData->FSeparator);
    AddIdEntry(ComboBox2, QStringLiteral("%1 (%2)").arg(Fields.value(1), Fields.value(2)),
               Fields.value(0));
    const QString Days = Fields.value(3).trimmed();
    // An empty or "0" day count means this technician is not the one whose week is shown.
    if (Days.isEmpty() || Days == QLatin1String("0")) continue;
    MapServerData->DeviceId = Fields.value(0);
    Chosen = ComboBox2->count() - 1;
    WeekMode = true;
    // A week view shows at least its first day and never more columns than the grid can
    // show readably, whatever a page asks for.
    AdditionalWeekDays = std::clamp(calendar::NumberOr(Days, 7), 1, MaxWeekColumns) - 7;
    RadioGroup3->setEnabled(true);
  }
  ComboBox2->setCurrentIndex(Chosen);
}

void TZEPRoutingForm::ReadDateAndHeader() {
  const QString DateText =
      MapServerData->QueryData.value(0).split(MapServerData->FSeparator).value(0).trimmed();
  TDateTime Date;
  if (TryStrToDate(DateText, Date)) {
    PEPDate = Date;
  } else {
    // An unreadable date keeps the previous PEPDate and adds a note for the status bar.
    CalendarNotes << QString::fromUtf8("Das Kalenderdatum „%1“ ist ungültig; gezeigt wird der %2.")
                         .arg(DateText, DateToStr(PEPDate));
  }
  const QString Shown = DateToStr(PEPDate);
  MonthCalendar1->SetDate(PEPDate);
  // Reads year and month from fixed positions of the dd.mm.yyyy text.
  Planner1->Mode().Year = Shown.mid(6, 4).toInt();
  Planner1->Mode().Month = Shown.mid(3, 2).toInt();
  const QString Technician = ComboBox2->currentText();
  Planner1->Caption().Title =
      QStringLiteral("<b>%1 %2: %3%4</b>")
          .arg("Personaleinsatzplanung", Shown,
               Technician.isEmpty() ? QString() : Technician + QStringLiteral(" - "),
               ComboBox1->currentText());
  TPlannerHeader& Header = Planner1->Header();
  Header.Alignment = Qt::AlignCenter;
  Header.Font.setBold(true);
  // Column properties are rebuilt on every page, so weekend settings do not carry over to a day
  // view.
  Planner1->PositionProps().Clear();
  const QString Forward = QString::fromUtf8("vorwärts");
  const QString Back = QString::fromUtf8("zurück");
  int Columns = 0;
  if (WeekMode) {
    Columns = AdditionalWeekDays + 7;
    Planner1->SetPositions(Columns);
    // The third argument is PEPDate's column, so the shown date's column starts selected.
    Planner1->SelectCells(0, 0, WeekdayIndex(PEPDate));
    Planner1->NavigatorButtons().NextHint = QStringLiteral("Eine Woche %1").arg(Forward);
    Planner1->NavigatorButtons().PrevHint = QStringLiteral("Eine Woche %1").arg(Back);
  } else {
    // In day mode there is one column per technician entry, not counting the empty entry 0.
    Columns = ComboBox2->count() - 1;
    Planner1->SetPositions(Columns);
    Planner1->NavigatorButtons().NextHint = QStringLiteral("Einen Tag %1").arg(Forward);
    Planner1->NavigatorButtons().PrevHint = QStringLiteral("Einen Tag %1").arg(Back);
  }
  Header.Images.clear();
  // The leading empty caption belongs to the corner section 0, so column n gets caption n+1.
  QStringList Captions{QString()};
  for (int Column = 0; Column < Columns; ++Column) {
    Captions << (WeekMode ? FormatDateTime("dddd dd.mm.yyyy", calendar::ColumnDate(PEPDate, Column))
                          : ComboBox2->itemText(Column + 1));
    TPositionProp* Prop = Planner1->PositionProps().Add();
    // Weekend columns get their own active range of -1 to -1 instead of the grid's working hours.
    if (WeekMode && calendar::IsWeekendColumn(Column)) {
      Prop->Use = true;
      Prop->SetActiveStart(-1);
      Prop->SetActiveEnd(-1);
    }
  }
  Header.Captions = Captions;
}

void TZEPRoutingForm::ReadAppointments() {
  // Resets the layer filter to 0 and checks the first button of RadioGroup2Items.
  Planner1->SetLayer(0);
  RadioGroup2Items->button(0)->setChecked(true);
  TPlannerItems& Items = Planner1->Items();
  // BeginUpdate and EndUpdate enclose both loops.
  Items.BeginUpdate();
  for (const QString& Line : MapServerData->QueryData)
    if (!Line.isEmpty()) AddOrderItem(Line.split(MapServerData->FSeparator));
  // Unsaved changes are replayed after the delivered rows, so they move, add or remove items over
  // the page's appointments.
  for (const QString& Line : TerminChanges) ReplayTerminChange(Line);
  Items.EndUpdate();
}

void TZEPRoutingForm::ReadAbsences() {
  for (const QString& Line : MapServerData->QueryData)
    if (!Line.isEmpty()) AddAppointmentItems(Line.split(MapServerData->FSeparator));
}

void TZEPRoutingForm::ReadWaitList() {
  for (const QString& Line : MapServerData->QueryData)
    if (!Line.isEmpty()) AddWaitListItem(Line.split(MapServerData->FSeparator));
}

// Skipped rows are only collected here; ShowCalendarNotes reports them.
void TZEPRoutingForm::SkipCalendarRow(const QString& Reason) { CalendarNotes << Reason; }

void TZEPRoutingForm::ShowCalendarNotes() {
  if (CalendarNotes.isEmpty()) return;
  // The status bar shows the count and the reasons joined by "; ", and the tooltip lists one
  // reason per line.
  StatusPanel1->setText(QString::fromUtf8("%1 Kalendereinträge nicht gezeigt: %2")
                            .arg(CalendarNotes.size())
                            .arg(CalendarNotes.join(QStringLiteral("; "))));
  StatusPanel1->setToolTip(CalendarNotes.join('\n'));
}

int TZEPRoutingForm::TechnicianColumn(const QString& ADeviceId) const {
  // Entry 1 is column 0. The page id is trimmed before comparing, and the result is -1 for a
  // technician not listed.
  for (int Entry = 1; Entry < ComboBox2->count(); ++Entry)
    if (ComboBox2->itemData(Entry).toString() == ADeviceId.trimmed()) return Entry - 1;
  return -1;
}

int TZEPRoutingForm::WeekdayIndex(TDateTime Date) const {
  return calendar::WeekdayIndex(PEPDate, Date);
}

bool TZEPRoutingForm::IsInView(const QString& ADeviceId, TDateTime Date) const {
  if (WeekMode) {
    const int Index = WeekdayIndex(Date);
    // In week mode, only the chosen technician on a day within the shown columns is in view.
    return ADeviceId == MapServerData->DeviceId && Index >= 0 && Index < AdditionalWeekDays + 7;
  }
  return TechnicianColumn(ADeviceId) >= 0 && Day(Date) == Day(PEPDate);
}

// The column of an order's appointment, or -1 when the view does not show it: in day mode a
// technician the page did not list or another day, in week mode a day outside the week.
int TZEPRoutingForm::OrderItemColumn(const QString& ADeviceId, TDateTime Start) const {
  if (WeekMode) {
    const int Index = WeekdayIndex(Start);
    return Index >= 0 && Index < Planner1->Positions() ? Index : -1;
  }
  return Day(Start) == Day(PEPDate) ? TechnicianColumn(ADeviceId) : -1;
}

TPlannerItem* TZEPRoutingForm::AddOrderItem(const QStringList& Fields) {
  // A missing, unreadable or non-positive type drops the row without a note.
  const auto Look = calendar::OrderLook(calendar::NumberOr(Fields.value(kType), 0));
  if (!Look) return nullptr;
  const int Number = calendar::NumberOr(Fields.value(kNumber), 0);
  TDateTime Start;
  if (Number <= 0) {
    SkipCalendarRow(
        QString::fromUtf8("Termin ohne gültige Auftragsnummer „%1“").arg(Fields.value(kNumber)));
    return nullptr;
  }
  if (!TryStrToDateTime(Fields.value(kStart), Start)) {
    SkipCalendarRow(QString::fromUtf8("Auftrag %1: Termin „%2“ ist kein Datum")
                        .arg(Number)
                        .arg(Fields.value(kStart)));
    return nullptr;
  }
  const int Column = OrderItemColumn(Fields.value(kTechnician), Start);
  if (Column < 0) {
    SkipCalendarRow(QString::fromUtf8("Auftrag %1: Monteur %2 am %3 liegt außerhalb der Ansicht")
                        .arg(Number)
                        .arg(Fields.value(kTechnician), Fields.value(kStart)));
    return nullptr;
  }
  const QString StayText = Fields.value(kStay).trimmed();
  // An empty stay counts as 1800 seconds. An unreadable stay is noted but still yields an item
  // with the default stay.
  const auto Stay = calendar::ReadStay(StayText.isEmpty() ? QStringLiteral("1800") : StayText);
  if (!Stay)
    SkipCalendarRow(
        QString::fromUtf8("Auftrag %1: Aufenthaltsdauer „%2“ ungültig, 30 Minuten angenommen")
            .arg(Number)
            .arg(StayText));
  const int Seconds = Stay.value_or(calendar::DefaultStay);

  TPlannerItem* Item = Planner1->Items().Add();
  Item->SetID(Number);
  Item->SetItemPos(Column);
  Item->SetItemStartTime(Start);
  // The stay becomes a day fraction; e.g. 5400 s is 0.0625 day, so the item ends 1:30 after its
  // start.
  Item->SetItemEndTime(Start + Seconds / 86400.0);
  Item->SetItemObject(StayList(Seconds));
  Item->SetReadOnly(true);
  Item->SetCaptionType(ctText);
  Item->SetCaptionText(calendar::FormatItemCaption(Number, Start, Start + Seconds / 86400.0));
  Item->SetText(BrokenLines(Fields.value(kText)));
  Item->SetFixedPos(Look->FixedPos);
  Item->SetFixedSize(true);
  Item->SetLayer(Look->Layer);
  Item->SetColor(Look->Color);
  // The delivered flags of field kFlags are stored in the item's list and merged with the computed
  // warnings.
  CheckItemWarnings(Item, calendar::NumberOr(Fields.value(kFlags), 0));
  // Tag 1 marks an order the page delivered as preselected.
  Item->SetTag(Fields.value(kPreselected) == QLatin1String("1") ? 1 : 0);
  // Records the column as this order's route, which PrintDayRouteSheet selects again with
  // "Route=column".
  MapServerData->SetRouteInDB(Column, QStringLiteral("AuftragId=%1").arg(Number));
  return Item;
}

void TZEPRoutingForm::AddAppointmentItems(const QStringList& Fields) {
  TDateTime Start;
  TDateTime End;
  // Skips an unreadable or reversed period; an end equal to the start is accepted.
  if (!TryStrToDateTime(Fields.value(2), Start) || !TryStrToDateTime(Fields.value(3), End) ||
      End < Start) {
    SkipCalendarRow(QString::fromUtf8("Termin „%1“: Zeitraum „%2“ bis „%3“ ungültig")
                        .arg(Fields.value(1), Fields.value(2), Fields.value(3)));
    return;
  }
  // A missing type counts as 4, which is drawn as an absence.
  const int Type = calendar::NumberOr(Fields.value(4), 4);
  const int TechnicianColumnOfDay = TechnicianColumn(Fields.value(5));
  // In week mode the technician field is not checked, so every row can appear in the shown week.
  if (!WeekMode && TechnicianColumnOfDay < 0) {
    SkipCalendarRow(QString::fromUtf8("Termin „%1“: Monteur %2 ist nicht in der Ansicht")
                        .arg(Fields.value(1), Fields.value(5)));
    return;
  }
  const TDateTime LastDay =
      WeekMode ? calendar::ColumnDate(PEPDate, Planner1->Positions() - 1) : TDateTime(Day(PEPDate));
  QStringList Text{
      QStringLiteral("%1 - %2").arg(calendar::ArrivalText(Start), calendar::ArrivalText(End))};
  if (!Fields.value(6).trimmed().isEmpty()) Text << Fields.value(6);
  if (!Fields.value(7).trimmed().isEmpty()) Text << BrokenLines(Fields.value(7));
  // Cut into days in both modes: a day view shows the part of an absence on its own day.
  for (const auto& [From, To] : calendar::SplitIntoDays(Start, End, true, LastDay)) {
    const int Column =
        WeekMode ? WeekdayIndex(From) : (Day(From) == Day(PEPDate) ? TechnicianColumnOfDay : -1);
    // Segments on days before or after the shown columns are skipped.
    if (Column < 0 || Column >= Planner1->Positions()) continue;
    TPlannerItem* Item = Planner1->Items().Add();
    const int Number = calendar::NumberOr(Fields.value(0), 0);
    // Only a negative number is set as the id; otherwise the item keeps the id it was created
    // with.
    if (Number < 0) Item->SetID(Number);
    Item->SetItemPos(Column);
    Item->SetItemStartTime(From);
    Item->SetItemEndTime(To);
    Item->SetReadOnly(true);
    Item->SetShadow(false);
    Item->SetShowSelection(false);
    Item->SetTrackVisible(false);
    Item->SetCaptionType(ctText);
    Item->SetText(Text);
    Item->SetFixedPos(true);
    Item->SetFixedSize(true);
    Item->SetLayer(FixedLayer);
    // Type 4 is an absence, which may not be overlapped and gets the absence colour. Every other
    // type gets the fixed-appointment colour.
    if (Type == 4) {
      Item->SetAllowOverlap(false);
      Item->SetColor(calendar::AbsenceColor);
      Item->SetCaptionText(QStringLiteral("Abwesenheits-Termin: %1").arg(Fields.value(1)));
    } else {
      Item->SetColor(calendar::FixedAppointmentColor);
      Item->SetCaptionText(QStringLiteral("Termin: %1").arg(Fields.value(1)));
    }
  }
}

void TZEPRoutingForm::AddWaitListItem(const QStringList& Fields) {
  const int Number = calendar::NumberOr(Fields.value(0), 0);
  if (Number <= 0) {
    SkipCalendarRow(
        QString::fromUtf8("Warteliste: ungültige Auftragsnummer „%1“").arg(Fields.value(0)));
    return;
  }
  const QString StayText = Fields.value(6).trimmed();
  const int Stay = calendar::ReadStay(StayText.isEmpty() ? QStringLiteral("1800") : StayText)
                       .value_or(calendar::DefaultStay);
  TPlannerItem* Item = PlannerWaitList1->Items().Add();
  Item->SetID(Number);
  // Wait-list items start at time 0, so their length equals the stay.
  Item->SetItemStartTime(TDateTime(0));
  Item->SetItemEndTime(TDateTime(Stay / 86400.0));
  Item->SetItemObject(StayList(Stay));
  Item->SetReadOnly(true);
  Item->SetCaptionType(ctText);
  Item->SetCaptionText(QStringLiteral("ID: %1").arg(Number));
  QStringList Text{Fields.value(1)};
  if (!Fields.value(15).trimmed().isEmpty()) Text << BrokenLines(Fields.value(15));
  Item->SetText(Text);
  Item->SetFixedSize(true);
  const QString Colour = Fields.value(17).trimmed();
  bool Ok = false;
  // Field 17 is read as a colour number, with the default wait-list colour when it is unreadable.
  const qint64 Number17 = Colour.toLongLong(&Ok);
  Item->SetColor(calendar::ColorFromNumber(Ok ? Number17 : calendar::DefaultWaitListColor));
  Item->SetLayer(PlannedLayer);
  // A "1" selects the item just added, which is the last one in the list.
  if (Fields.value(16) == QLatin1String("1"))
    PlannerWaitList1->SetSelected(PlannerWaitList1->Items().Count() - 1, true);
}

void TZEPRoutingForm::ReplayTerminChange(const QString& Line) {
  // Lines that do not parse are ignored.
  const auto Change = calendar::TTerminChange::Parse(Line);
  if (!Change) return;
  TDateTime When;
  // The empty arrival of an order taken out is no date, so that order is treated as out of view
  // and its item is removed.
  const bool Planned = TryStrToDateTime(Change->Arrival, When);
  const bool InView = Planned && IsInView(Change->Technician, When);
  TPlannerItem* Item = FindItem(Change->Number);
  if (Item && !InView) {
    // PItem is cleared before the item is freed, so it no longer refers to it.
    if (Item == PItem) PItem = nullptr;
    Planner1->FreeItem(Item);
    return;
  }
  if (!InView) return;
  if (!Item) {
    // Builds a minimal row of type 1, which gives a movable order item; the other fields stay
    // empty.
    QStringList Fields(kOrderFieldCount);
    Fields[kNumber] = QString::number(Change->Number);
    Fields[kStay] = QString::number(Change->Stay);
    Fields[kTechnician] = Change->Technician;
    Fields[kStart] = Change->Arrival;
    Fields[kType] = QStringLiteral("1");
    Item = AddOrderItem(Fields);
    if (!Item) return;
  }
  // The view and the route table show the change, not the appointment the page still
  // delivers.
  const TDateTime End = When + Change->Stay / 86400.0;
  // The column is recomputed, because the change may have moved an existing item to another day or
  // technician.
  Item->SetItemPos(WeekMode ? WeekdayIndex(When) : TechnicianColumn(Change->Technician));
  WriteTerminChangeRow(Change->Number, Change->Arrival, Item->ItemPos());
  Item->SetItemStartTime(When);
  Item->SetItemEndTime(End);
  // The change colour marks the item as an unsaved change.
  Item->SetColor(calendar::ChangedColor);
  Item->SetCaptionText(calendar::FormatItemCaption(Change->Number, When, End));
}

TPlannerItem* TZEPRoutingForm::FindItem(int ID) const {
  const TPlannerItems& Items = Planner1->Items();
  for (int Index = 0; Index < Items.Count(); ++Index)
    if (Items.Items(Index)->ID() == ID) return Items.Items(Index);
  return nullptr;
}

void TZEPRoutingForm::CheckItemWarnings(TPlannerItem* Item, int Flags) {
  // Completed items keep their look. For all others the warning layer is cleared first, so it is
  // set again only if a warning still holds.
  if (!Item || (Item->Layer() & CompletedLayer)) return;
  Item->SetLayer(Item->Layer() & ~WarningLayer);
  // The delivered flags are kept in the attached list, apart from the preselection mark in
  // Tag, so that a later evaluation starts from them again.
  auto* Lines = Item->ItemObjectAs<TStringList>();
  // Non-zero flags replace the stored ones. Zero (as after a move) reuses the stored delivered
  // flags, so a delivered 0 never clears them.
  if (Lines && Lines->Count() > kDeliveredFlagsLine) {
    if (Flags != 0)
      Lines->SetString(kDeliveredFlagsLine, QString::number(Flags));
    else
      Flags = calendar::NumberOr(Lines->Strings(kDeliveredFlagsLine), 0);
  }
  QStringList Params;
  MapServerData->GetAuftragParams(Item->ID(), &Params);
  const int StartSeconds = static_cast<int>(std::lround(Item->ItemStartTime().Value() * 86400));
  Flags = calendar::EvaluateWarnings(Flags, StartSeconds, Params);
  // In week mode, bit 3 or 4 (letter sent, agreement or call-back) fixes the item's position.
  if (WeekMode) Item->SetFixedPosition((Flags & (8 | 16)) != 0);
  // A warning that no longer holds (after a move) loses its block and pictures too.
  Item->SetText(calendar::WithWarningBlock(Item->Text(), Flags));
  Item->SetImageIndexList(calendar::WarningImages(Flags, Planner1->PlannerImages().size()));
  // Only bits 0 and 1 (window missed, several orders at one place) put the item on the warning
  // layer.
  if (Flags & 3) Item->SetLayer(Item->Layer() | WarningLayer);
}

// ---- Options, search ----

void TZEPRoutingForm::CalendarOptionChanged() {
  // Focus returns to the grid. The routes are redrawn only while the calendar panel is shown.
  Planner1->GridControl()->setFocus();
  if (!CalendarPanel->isHidden()) ShowCalendarRoutes();
}

void TZEPRoutingForm::SearchEntries() {
  // The previous selection is cleared first. An empty search text selects nothing and reports 0
  // found.
  Planner1->Items().UnSelectAll();
  const QString Text = Edit1->text().toLower();
  int Found = 0;
  for (int Index = 0; !Text.isEmpty() && Index < Planner1->Items().Count(); ++Index) {
    TPlannerItem* Item = Planner1->Items().Items(Index);
    // Matches a case-insensitive substring of the joined text; captions are not searched.
    if (!Item->Text().join('\n').toLower().contains(Text)) continue;
    Item->SetSelected(true);
    Planner1->Items().SetSelected(Item);
    // Each hit runs the selection handler, as a click on the item would.
    Planner1ItemSelect(Item);
    ++Found;
  }
  StatusPanel1->setText(QStringLiteral("%1 Kalendereinträge gefunden").arg(Found));
}
