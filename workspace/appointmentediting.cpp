// Appointment editing in the calendar: every change goes at once into the unsaved changes, the
// route table and the order's map marker; cut appointments wait in the clipboard list; the
// changes are posted through the posting page or discarded.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>
#include <cmath>

#include "base/datetimetext.h"
#include "planning/mapserverdata.h"
#include "sql/sqlstring.h"
#include "widgets/planner.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/calendarrules.h"
#include "workspace/webrequests.h"
#include "workspace/zeproutingform.h"

namespace {

// Indices into a station's fields: its title, its map coordinates and the id of the map marker
// object that PutCalendarMarkers stores there.
enum StationField { kTitleField = 1, kXField = 4, kYField = 5, kMarkerField = 27 };
enum ItemLine { kStayLine = 0, kCutTimeLine = 1 };
constexpr int kMarkerShape = 15;
constexpr qint64 kCutMarkerColour = 930;
constexpr int kClipboardRoute = 928;
constexpr double kDefaultReference = 0.33;
const QString ChangeText = QString::fromUtf8("Terminänderung");

// Falls back to the default stay when the item has no string list, the list is too short or the
// stay line does not read.
int ItemStay(const TPlannerItem* Item) {
  const auto* Lines = Item->ItemObjectAs<TStringList>();
  if (!Lines || Lines->Count() <= kStayLine) return calendar::DefaultStay;
  return calendar::ReadStay(Lines->Strings(kStayLine)).value_or(calendar::DefaultStay);
}

QString OrderCondition(int Number) { return QStringLiteral("AuftragId=%1").arg(Number); }

}  // namespace

// Buttons 15 and 16 are the ones whose clicks SpeedButton15Click handles: 15 posts the unsaved
// changes, and 16 drops them and reloads.
void TZEPRoutingForm::EnableChangeButtons(bool Value) {
  SpeedButton[15]->setEnabled(Value);
  SpeedButton[16]->setEnabled(Value);
}

// A negative When unplans the order: the change keeps technician "0" and an empty arrival, route
// -1 is written and the station's map marker is deleted. Otherwise the item is recoloured and
// moved to When for the length of its stay. The technician then comes from the column's combo
// entry, or from the device id when Column is negative.
void TZEPRoutingForm::RecordTerminChange(TPlannerItem* Item, int Column, TDateTime When) {
  if (!Item) return;
  EnableChangeButtons(true);
  calendar::TTerminChange Change;
  Change.Number = Item->ID();
  Change.Stay = ItemStay(Item);
  Change.Technician = QStringLiteral("0");
  const bool Planned = When.Value() >= 0;
  if (Planned) {
    // TDateTime counts days, so the stay in seconds is divided by 86400. For example, a 3600 s
    // stay starting at 0.3333 ends at 0.375.
    const TDateTime End = When + Change.Stay / 86400.0;
    Item->SetColor(calendar::ChangedColor);
    Item->SetItemStartTime(When);
    Item->SetItemEndTime(End);
    Item->SetCaptionText(calendar::FormatItemCaption(Change.Number, When, End));
    // Combo entries are offset by one from the planner columns, so column 0 reads entry 1.
    Change.Technician =
        Column < 0 ? MapServerData->DeviceId : ComboBox2->itemData(Column + 1).toString();
    Change.Arrival = calendar::ArrivalText(When);
    CheckItemWarnings(Item, 0);
  }
  calendar::RecordChange(TerminChanges, Change);
  // The route is the item's column index when the item is planned and -1 when it is unplanned.
  WriteTerminChangeRow(Change.Number, Change.Arrival, Planned ? Item->ItemPos() : -1);
  TStationList& Stations = *MapServerData->StationList;
  const int Index = Stations.IndexOf(QString::number(Change.Number));
  TStation* Station = Index >= 0 ? Stations.GetStation(Index) : nullptr;
  if (!Station) return;
  // The marker's colour argument comes from the column, so an item in column 0 passes 2.
  if (Planned)
    UpdateStationMarker(Station,
                        QStringLiteral("%1 bestätigen: %2").arg(ChangeText, Change.Arrival),
                        kMarkerShape, Item->ItemPos() + 2);
  else
    MapView->DeleteMEObject(Station->Field(kMarkerField).toInt());
}

// An empty arrival is written as SQL null, and any other arrival goes through SQLString. For
// example, order 5 with no arrival and route -1 gives ArrivalTime=null,Route=-1 for AuftragId=5.
void TZEPRoutingForm::WriteTerminChangeRow(int Number, const QString& Arrival, int Route) {
  MapServerData->UpdateDBData(
      QStringLiteral("ArrivalTime=%1,Route=%2")
          .arg(Arrival.isEmpty() ? QStringLiteral("null") : SQLString(Arrival, 2))
          .arg(Route),
      OrderCondition(Number));
}

void TZEPRoutingForm::UpdateStationMarker(TStation* Station, const QString& Text, int Shape,
                                          qint64 Color) {
  MapView->UpdateMEObject(Station->Field(kMarkerField).toInt(), Station->Field(kXField).toInt(),
                          Station->Field(kYField).toInt(), Text, Station->Field(kTitleField), Shape,
                          Color);
}

// In week mode each column is a day: the date comes from the column, and column -1 makes the
// technician the device id. In day mode the date is the whole day of PEPDate, and the column picks
// the technician. In both modes the item's start is added to the date as a time of day.
void TZEPRoutingForm::ApplyItemPosition(TPlannerItem* Item, bool Reoptimize) {
  const double Start = Item->ItemStartTime().Value();
  if (WeekMode)
    RecordTerminChange(Item, -1, calendar::ColumnDate(PEPDate, Item->ItemPos()) + Start);
  else
    RecordTerminChange(Item, Item->ItemPos(), TDateTime(std::floor(PEPDate.Value()) + Start));
  // Reoptimising needs both the caller's request and CheckBox[4]. Route numbers count from 1,
  // while item positions count from 0.
  if (Reoptimize && CheckBox[4]->isChecked()) {
    MapServerData->RouteNr = Item->ItemPos() + 1;
    OptimizeDayRoute(MapServerData->RouteNr);
  }
}

void TZEPRoutingForm::RefreshUtilisation(int ARouteNr) {
  MapServerData->RouteNr = ARouteNr;
  CalculateDayRoute(0);
}

// ---- Moving, sizing, dragging ----

void TZEPRoutingForm::Planner1ItemMove(TPlannerItem* Item, int FromPos, int ToPos) {
  // A move within one column only retimes the item, so there is no reoptimisation and the refresh
  // covers that column alone. A move across columns passes 0, which makes CalculateDayRoute start
  // at column 1 and step through every column.
  ApplyItemPosition(Item, ToPos != FromPos);
  if (CheckBox[6]->isChecked() && !CheckBox[4]->isChecked())
    RefreshUtilisation(ToPos == FromPos ? ToPos + 1 : 0);
}

void TZEPRoutingForm::Planner1ItemSize(TPlannerItem* Item) {
  // The new length is the stay that is recorded.
  if (auto* Lines = Item->ItemObjectAs<TStringList>(); Lines && Lines->Count() > kStayLine) {
    // Days times 86400, rounded, gives the stay in seconds. For example, an item from 8:00 to 9:30
    // stores 5400.
    const double Days = Item->ItemEndTime() - Item->ItemStartTime();
    Lines->SetString(kStayLine, QString::number(std::lround(Days * 86400)));
  }
  ApplyItemPosition(Item, false);
}

// Accepts only drags from a waiting list onto an empty cell, and XYToCell gives a negative x
// outside the grid.
bool TZEPRoutingForm::Planner1DragOver(QObject* Source, int X, int Y) const {
  if (!qobject_cast<TPlannerWaitList*>(Source)) return false;
  const QPoint Cell = Planner1->XYToCell(X, Y);
  return Cell.x() >= 0 && !Planner1->CellToItem(Cell.x(), Cell.y());
}

void TZEPRoutingForm::Planner1DragDrop(QObject* Source, int X, int Y) {
  auto* List = qobject_cast<TPlannerWaitList*>(Source);
  // Checks the drag-over rule again, so a drop cannot land on an occupied cell.
  if (!List || !Planner1DragOver(Source, X, Y)) return;
  const int Index = List->ItemIndex();
  TPlannerItem* Dragged = List->Items().Items(Index);
  if (!Dragged) return;
  List->SetSelected(Index, false);
  Dragged->SetSelected(false);
  // Mode 1 sets the map station back to unselected, because the list selection was just cleared.
  // This is skipped while the map itself is driving the selection.
  if (!ItemSelectedFromMap) MapView->SelectStation(Dragged->ID(), 1);
  // The id is read before the move and then set on the item that MoveToPlanner returns.
  const int Number = Dragged->ID();
  TPlannerItem* Item = List->MoveToPlanner(Planner1, Index, X, Y);
  if (!Item) return;
  Item->SetID(Number);
  const QPoint Cell = Planner1->XYToCell(X, Y);
  // The side of the sidebar decides the axes. With time on the left, rows are time slots and
  // columns are positions; otherwise it is the other way round.
  const bool TimeOnLeft = Planner1->Sidebar().Position == spLeft;
  const int Begin = TimeOnLeft ? Cell.y() : Cell.x();
  const int Column = TimeOnLeft ? Cell.x() : Cell.y();
  // Keeps the item's length in cells while moving its start to the drop cell.
  Item->SetItemCells(Begin, Begin + Item->ItemEnd() - Item->ItemBegin(), Column);
  ApplyItemPosition(Item, true);
  if (CheckBox[6]->isChecked()) RefreshUtilisation(Item->ItemPos() + 1);
}

// ---- Cut and paste ----

void TZEPRoutingForm::MoveToClipboard() {
  // Copies PItem into the clipboard list PlannerWaitList2, handing its string-list object over
  // with TakeItemObject. It then marks the order's map station and writes the clipboard route for
  // it. The original item stays in place, and CutAppointments frees it afterwards.
  if (!PItem) return;
  TPlannerItem* Copy = PlannerWaitList2->Items().Add();
  Copy->Assign(*PItem);
  Copy->SetID(PItem->ID());
  Copy->SetItemObject(PItem->TakeItemObject());
  TStationList& Stations = *MapServerData->StationList;
  const int Index = Stations.IndexOf(QString::number(PItem->ID()));
  if (TStation* Station = Index >= 0 ? Stations.GetStation(Index) : nullptr)
    UpdateStationMarker(Station, ChangeText, kMarkerShape, kCutMarkerColour);
  MapServerData->SetRouteInDB(kClipboardRoute, OrderCondition(PItem->ID()));
}

void TZEPRoutingForm::CutAppointments() {
  SpeedButton[13]->setEnabled(false);
  TPlannerItems& Items = Planner1->Items();
  // SDate0 keeps the start of the selected item, or kDefaultReference when none is selected.
  // PasteAppointments measures its offset from this value.
  MapServerData->SDate0 =
      TDateTime(Items.Selected() ? Items.Selected()->ItemStartTime().Value() : kDefaultReference);
  const auto Cut = [this](TPlannerItem* Item, TPlannerItems& From) {
    if (auto* Lines = Item->ItemObjectAs<TStringList>(); Lines && Lines->Count() > kCutTimeLine)
      Lines->SetString(kCutTimeLine, FormatDateTime("hh:nn", Item->ItemStartTime()));
    // MoveToClipboard works on PItem, so PItem is set for the call and cleared again before the
    // item is freed.
    PItem = Item;
    MoveToClipboard();
    PItem = nullptr;
    From.FreeItem(Item);
  };
  Items.BeginUpdate();
  for (TPlannerItem* Item : Items.SelectedItems())
    if (Item->Layer() & (PlannedLayer | LoadedLayer)) Cut(Item, Items);
  Items.EndUpdate();
  Items.SetSelected(nullptr);
  if (!PlannerWaitList1->isHidden()) {
    TPlannerItems& Waiting = PlannerWaitList1->Items();
    // Walks backwards, so freeing an item does not shift the indices still to be visited.
    for (int Index = Waiting.Count() - 1; Index >= 0; --Index)
      if (PlannerWaitList1->Selected(Index)) Cut(Waiting.Items(Index), Waiting);
    PlannerWaitList1->ClearSelection();
  }
  if (CheckBox[6]->isChecked()) RefreshUtilisation(0);
}

void TZEPRoutingForm::PasteAppointments() {
  Planner1->ShowSelection = false;
  SpeedButton[14]->setEnabled(false);
  const int Column = Planner1->SelPosition();
  if (Column < 0 || Column >= Planner1->Positions()) return;
  // Moves the cut times so that SDate0 lands on the selected cell: cell begin times DisplayUnit,
  // divided by 1440, minus SDate0. For example, with 30-minute units, cell 20 is 0.4167 d; with
  // SDate0 at 0.35 the offset is 0.0667, so an item cut at 0.40 is pasted at 0.4667.
  const double Offset = Planner1->SelItemBegin() * Planner1->Display().DisplayUnit() / 1440.0 -
                        MapServerData->SDate0.Value();
  TPlannerItems& Items = Planner1->Items();
  TPlannerItems& Clipboard = PlannerWaitList2->Items();
  Items.BeginUpdate();
  // Always takes the first clipboard item and frees it, so the loop ends once the clipboard is
  // empty.
  while (Clipboard.Count() > 0) {
    TPlannerItem* Cut = Clipboard.Items(0);
    TPlannerItem* Item = Items.Add();
    Item->Assign(*Cut);
    Item->SetID(Cut->ID());
    Item->SetItemObject(Cut->TakeItemObject());
    Clipboard.FreeItem(Cut);
    double Start = MapServerData->SDate0.Value();
    int Stay = calendar::DefaultStay;
    const auto* Lines = Item->ItemObjectAs<TStringList>();
    // An item without a cut-time line is placed at SDate0 with no offset and the default stay. An
    // unreadable cut time falls back to kDefaultReference before the offset is added.
    if (Lines && Lines->Count() >= 2) {
      Start =
          StrToTimeDef(Lines->Strings(kCutTimeLine), TDateTime(kDefaultReference)).Value() + Offset;
      Stay = ItemStay(Item);
    }
    Item->SetItemPos(Column);
    Item->SetItemStartTime(TDateTime(Start));
    Item->SetItemEndTime(TDateTime(Start + Stay / 86400.0));
    ApplyItemPosition(Item, false);
  }
  Items.EndUpdate();
  Items.UnSelectAll();
  // When reoptimising is on, the utilisation refresh is left out here.
  if (CheckBox[4]->isChecked())
    OptimizeDayRoute(Column + 1);
  else if (CheckBox[6]->isChecked())
    RefreshUtilisation(Column + 1);
}

// Unplans each selected planned item through RecordTerminChange with a negative time, then frees
// the item. PItem is cleared when it is among them, so it does not point at a freed item.
void TZEPRoutingForm::DiscardPlanning() {
  SpeedButton[13]->setEnabled(false);
  TPlannerItems& Items = Planner1->Items();
  if (Items.Selected()) {
    Items.BeginUpdate();
    const auto Selected = Items.SelectedItems();
    for (auto It = Selected.rbegin(); It != Selected.rend(); ++It) {
      if (!((*It)->Layer() & PlannedLayer)) continue;
      RecordTerminChange(*It, -1, TDateTime(-1));
      if (*It == PItem) PItem = nullptr;
      Items.FreeItem(*It);
    }
    Items.EndUpdate();
    Items.SetSelected(nullptr);
  }
  Items.UnSelectAll();
  PItem = nullptr;
}

void TZEPRoutingForm::ClearItemSelection() {
  Planner1->Items().UnSelectAll();
  Planner1->Items().SetSelected(nullptr);
  PItem = nullptr;
  SpeedButton[13]->setEnabled(false);
}

// ---- Menus and the paste target ----

void TZEPRoutingForm::FillItemMenu(TPlannerItem* Item) {
  // Cutting is offered unless the item is completed. Discarding is offered only for items that are
  // neither loaded nor completed.
  PopupMenu->clear();
  if (!(Item->Layer() & CompletedLayer))
    PopupMenu->addAction("Termine ausschneiden", this, [this] { CutAppointments(); });
  PopupMenu->addAction("Terminauswahl aufheben", this, [this] { ClearItemSelection(); });
  if (!(Item->Layer() & (LoadedLayer | CompletedLayer)))
    PopupMenu->addAction("Auftragsplanung verwerfen", this, [this] { DiscardPlanning(); });
}

void TZEPRoutingForm::Planner1ItemRightClick(TPlannerItem* Item) {
  // Only the right-clicked item keeps the focus, so the item right-clicked before it loses it.
  if (PItem && PItem != Item) PItem->SetFocus(false);
  Item->SetFocus(true);
  PItem = Item;
  FillItemMenu(Item);
  Item->SetPopupMenu(PopupMenu.get());
}

// With no clipboard items the grid has no popup. The paste menu is built once and then reused.
void TZEPRoutingForm::FillGridMenu() {
  if (PlannerWaitList2->Items().Count() == 0) {
    Planner1->SetGridPopup(nullptr);
    return;
  }
  if (!FGridMenu) {
    FGridMenu = std::make_unique<QMenu>();
    FGridMenu->addAction(QString::fromUtf8("Termine einfügen"), this,
                         [this] { PasteAppointments(); });
  }
  Planner1->SetGridPopup(FGridMenu.get());
}

// A press shows the selection and enables paste only while the clipboard holds items. A right
// click also selects the single cell under the mouse, which PasteAppointments reads back through
// SelPosition and SelItemBegin.
void TZEPRoutingForm::Planner1PlannerMouseDown(Qt::MouseButton Button, int X, int Y) {
  FillGridMenu();
  if (PlannerWaitList2->Items().Count() == 0) return;
  Planner1->ShowSelection = true;
  SpeedButton[14]->setEnabled(true);
  if (Button != Qt::RightButton) return;
  const QPoint Cell = Planner1->XYToCell(X, Y);
  if (Cell.x() < 0) return;
  const bool TimeOnLeft = Planner1->Sidebar().Position == spLeft;
  const int Row = TimeOnLeft ? Cell.y() : Cell.x();
  Planner1->SelectCells(Row, Row, TimeOnLeft ? Cell.x() : Cell.y());
}

// ---- Selection ----

void TZEPRoutingForm::Planner1ItemSelect(TPlannerItem* Item) {
  PItem = Item;
  Item->SetPopupMenu(PopupMenu.get());
  Item->SetURL(webrequests::ItemLinkUrl(WebAppURL, Item->ID()));
  const TPlannerItem* Current = Planner1->Items().Selected();
  // Button 13, which cutting and discarding switch off, follows whether the planner's current item
  // is still selected.
  SpeedButton[13]->setEnabled(Current && Current->Selected());
  // While SelectItemsFromMap drives the selection, the map is not told back.
  if (ItemSelectedFromMap) return;
  MapView->SelectStation(Item->ID(), 0);
  MapView->SetStationInfo();
}

void TZEPRoutingForm::Planner1ItemUnSelect(TPlannerItem* Item) {
  Item->SetPopupMenu(nullptr);
  Item->SetURL(QString());
  TPlannerItems& Items = Planner1->Items();
  // Clears the current item when it is the one being unselected.
  if (Items.Selected() == Item) Items.SetSelected(nullptr);
  const TPlannerItem* Current = Items.Selected();
  SpeedButton[13]->setEnabled(Current && Current->Selected());
  if (!ItemSelectedFromMap) {
    MapView->SelectStation(Item->ID(), 1);
    MapView->SetStationInfo();
  }
  PItem = nullptr;
}

// Copies each waiting-list row's selection onto the map, where 0 selects and 1 unselects. Button
// 13 is enabled when anything is selected in either the planner or the waiting list.
void TZEPRoutingForm::PlannerWaitList1ItemSelect() {
  const TPlannerItems& Waiting = PlannerWaitList1->Items();
  bool AnySelected = false;
  for (int Index = 0; Index < Waiting.Count(); ++Index) {
    const bool Selected = PlannerWaitList1->Selected(Index);
    AnySelected = AnySelected || Selected;
    MapView->SelectStation(Waiting.Items(Index)->ID(), Selected ? 0 : 1);
  }
  const TPlannerItem* Current = Planner1->Items().Selected();
  SpeedButton[13]->setEnabled((Current && Current->Selected()) || AnySelected);
  MapView->SetStationInfo();
}

void TZEPRoutingForm::SelectItemsFromMap() {
  if (MapServerData->WorkflowId != 50) return;
  // The flag keeps Planner1ItemSelect from selecting back on the map while the map's selection is
  // copied, and it is cleared at the end.
  ItemSelectedFromMap = true;
  const QStringList Selection = MapView->SelectedStationList();
  TPlannerItems& Items = Planner1->Items();
  Items.UnSelectAll();
  Items.SetSelected(nullptr);
  for (int Index = 0; Index < Items.Count(); ++Index) {
    TPlannerItem* Item = Items.Items(Index);
    if (!Selection.contains(QString::number(Item->ID()))) continue;
    Item->SetSelected(true);
    // The first matching item becomes the current one and gets the full selection handling, while
    // later matches are only marked.
    if (!Items.Selected()) {
      Items.SetSelected(Item);
      Planner1ItemSelect(Item);
    }
  }
  if (!PlannerWaitList1->isHidden()) {
    PlannerWaitList1->ClearSelection();
    const TPlannerItems& Waiting = PlannerWaitList1->Items();
    for (int Index = 0; Index < Waiting.Count(); ++Index)
      if (Selection.contains(QString::number(Waiting.Items(Index)->ID())))
        PlannerWaitList1->SetSelected(Index, true);
  }
  ItemSelectedFromMap = false;
}

// ---- Saving and discarding ----

void TZEPRoutingForm::SpeedButton15Click(int Number) {
  // Number 15 posts the unsaved changes and keeps a copy in FPostedTerminChanges until
  // AfterTerminChangesPosted learns the outcome. In both cases the list is cleared at once and the
  // buttons are disabled.
  Planner1->Items().UnSelectAll();
  if (Number == 15 && !TerminChanges.isEmpty()) {
    FPostedTerminChanges = TerminChanges;
    const QString Text = calendar::PostingText(TerminChanges);
    auto Post = [this, Text] {
      // A posting that could not be sent is treated as failed right away.
      SubmitPostingForm("Form2", "P", {{"__3", Text}}, 2, [this](bool, bool Sent) {
        if (!Sent) AfterTerminChangesPosted(false);
      });
    };
    // The posting page may just be reloading; its form is filled once it is there.
    if (FPostingPageLoading)
      FWhenPostingPageReady = Post;
    else
      Post();
  }
  TerminChanges.clear();
  EnableChangeButtons(false);
  if (Number == 16) RequestCalendarData(AdditionalWeekDays);
}

// A posting that did not reach the web application keeps the changes: they come back into
// the unsaved changes (behind any made since) and the dispatcher is told.
void TZEPRoutingForm::AfterTerminChangesPosted(bool Ok) {
  // std::exchange empties the pending copy first, so a second call finds nothing to restore.
  const QStringList Posted = std::exchange(FPostedTerminChanges, {});
  if (Ok || Posted.isEmpty()) return;
  QStringList Kept;
  // Lines that do not parse are dropped.
  for (const QString& Line : Posted)
    if (const auto Change = calendar::TTerminChange::Parse(Line))
      calendar::RecordChange(Kept, *Change);
  for (const QString& Line : TerminChanges)
    if (const auto Change = calendar::TTerminChange::Parse(Line))
      calendar::RecordChange(Kept, *Change);
  TerminChanges = Kept;
  EnableChangeButtons(true);
  const QString Text = QString::fromUtf8(
      "Die Terminänderungen konnten nicht gespeichert werden. Sie bleiben erhalten und können "
      "erneut gespeichert werden.");
  StatusPanel1->setText(Text);
  if (ShowInfoBox)
    ShowInfoBox(Text);
  else
    QMessageBox::warning(this, "ZEPRouting", Text);
}
