// Editing appointments: moves, taking out of the plan, cut and paste, the item menu, drops
// from the waiting list, the map selection and saving.
#include <QMenu>
#include <QToolButton>
#include <QWebEngineView>

#include "base/datetimetext.h"
#include "workspace/tests/calendarfixture.h"

namespace {

using AppointmentEditing = CalendarFixture;

// A text that does not parse fails the expectation and names the text, but the default TDateTime
// is still returned.
TDateTime At(const char* Text) {
  TDateTime Value;
  EXPECT_TRUE(TryStrToDateTime(QString::fromLatin1(Text), Value)) << Text;
  return Value;
}

// Puts an item where a drag would leave it and reports the move as the grid does.
void Move(TZEPRoutingForm* Form, TPlannerItem* Item, int Column, const char* Time) {
  // Only the clock of Time counts: the expectations show that "01.01.2000 09:15" lands on the
  // shown day. The item keeps its length, a TDateTime difference in days, and the old column is
  // passed so the form sees the move as the grid reports it.
  const int From = Item->ItemPos();
  const double Length = Item->ItemEndTime() - Item->ItemStartTime();
  Item->SetItemPos(Column);
  Item->SetItemStartTime(At(Time));
  Item->SetItemEndTime(At(Time) + Length);
  Form->Planner1ItemMove(Item, From, Column);
}

// The change line reads ID=arrival|length in seconds|technician. 1800 seconds matches the 09:15 -
// 09:45 caption, and in the day view column 2 is technician 17, column 1 is technician 12 and
// column 0 is technician 11.
TEST_F(AppointmentEditing, AMoveIsRecordedInChangesRouteTableAndItem) {
  ShowDay({{4711, "11", "07.09.2016 08:00"}});
  // The order has a marker on the map once the calendar was shown.
  ASSERT_EQ(Calls("SetStationInMap(4711").size(), 1);
  Move(Form, Item(4711), 2, "01.01.2000 09:15");
  EXPECT_EQ(Form->TerminChanges, QStringList{"4711=07.09.2016 09:15|1800|17"});
  EXPECT_EQ(RowValue(4711, "ArrivalTime"), "07.09.2016 09:15");
  EXPECT_EQ(RowValue(4711, "Route"), "2");
  // "#ccffff" is the colour of an unsaved change; after saving, the end-to-end test expects it
  // gone.
  EXPECT_EQ(Item(4711)->Color().name(), "#ccffff");
  EXPECT_EQ(Item(4711)->CaptionText(), "09:15 - 09:45: ID 4711");
  EXPECT_TRUE(Form->SpeedButton[15]->isEnabled() && Form->SpeedButton[16]->isEnabled());
  EXPECT_EQ(
      Calls("UpdateMEObject").value(0),
      QString::fromUtf8("UpdateMEObject(101,Terminänderung bestätigen: 07.09.2016 09:15,15,4)"));
  // A second move of the same order replaces its change line instead of adding another.
  Move(Form, Item(4711), 1, "01.01.2000 10:00");
  EXPECT_EQ(Form->TerminChanges, QStringList{"4711=07.09.2016 10:00|1800|12"});
}

// In the week view the column chooses the day and the technician stays the week's: column 4 is
// 09.09.2016 and column 0 is 05.09.2016. The 23:45 and 00:00 moves test both ends of the day.
TEST_F(AppointmentEditing, AWeekMoveTakesTheColumnsDayAndTheWeeksTechnician) {
  ShowWeek({{5, "11", "06.09.2016 08:00"}});
  ASSERT_EQ(Item(5)->ItemPos(), 1);
  Move(Form, Item(5), 4, "01.01.2000 23:45");
  EXPECT_EQ(Form->TerminChanges, QStringList{"5=09.09.2016 23:45|1800|11"});
  Move(Form, Item(5), 0, "01.01.2000 00:00");
  EXPECT_EQ(Form->TerminChanges, QStringList{"5=05.09.2016 00:00|1800|11"});
}

// Layer "1" is planned and is taken out, while layer "2" is loaded and stays. The taken-out order
// gets an empty arrival, technician 0 and Route -1.
TEST_F(AppointmentEditing, DiscardingThePlanTakesPlannedItemsOut) {
  ShowDay({{1, "11", "07.09.2016 08:00", "1"}, {2, "11", "07.09.2016 09:00", "2"}});
  for (int ID : {1, 2}) {
    Form->Planner1->SelectItemByUser(Item(ID), true);
  }
  Form->DiscardPlanning();
  EXPECT_FALSE(Item(1));
  ASSERT_TRUE(Item(2));  // loaded stays
  EXPECT_EQ(Form->TerminChanges, QStringList{"1=|1800|0"});
  EXPECT_EQ(RowValue(1, "ArrivalTime"), "");
  EXPECT_EQ(RowValue(1, "Route"), "-1");
  EXPECT_EQ(Calls("DeleteMEObject"), QStringList{"DeleteMEObject(101)"});
  EXPECT_FALSE(Form->SpeedButton[13]->isEnabled());
}

// Item 1 is selected last and serves as the reference. The completed item on layer "7" is not cut,
// and the two cut items go to waiting list 2.
TEST_F(AppointmentEditing, CutAndPasteKeepTheDistancesInTime) {
  ShowDay({{1, "11", "07.09.2016 08:00"},
           {2, "11", "07.09.2016 10:00"},
           {3, "11", "07.09.2016 11:00", "7"}});
  Form->Planner1->SelectItemByUser(Item(2), true);
  Form->Planner1->SelectItemByUser(Item(3), true);
  Form->Planner1->SelectItemByUser(Item(1), true);  // the reference
  Form->CutAppointments();
  EXPECT_FALSE(Item(1));
  EXPECT_FALSE(Item(2));
  ASSERT_TRUE(Item(3));  // completed ones stay
  EXPECT_EQ(Form->PlannerWaitList2->Items().Count(), 2);
  EXPECT_EQ(RowValue(1, "Route"), "928");
  EXPECT_TRUE(Calls("UpdateMEObject")
                  .contains(QString::fromUtf8("UpdateMEObject(101,Terminänderung,15,930)")));
  EXPECT_TRUE(Form->TerminChanges.isEmpty());

  Form->Planner1PlannerMouseDown(Qt::LeftButton, 0, 0);
  EXPECT_TRUE(Form->SpeedButton[14]->isEnabled());
  ASSERT_TRUE(Form->Planner1->GridPopup());
  EXPECT_EQ(Form->Planner1->GridPopup()->actions().value(0)->text(),
            QString::fromUtf8("Termine einfügen"));
  // Cells are 15 minutes long, so cell 52 is 52 × 15 = 780 minutes, which is 13:00.
  Form->Planner1->SelectCells(52, 52, 1);  // 13:00 at technician 12
  Form->PasteAppointments();
  ASSERT_TRUE(Item(1) && Item(2));
  // Item 2 keeps its two hours after item 1: 08:00 and 10:00 become 13:00 and 15:00.
  EXPECT_EQ(Form->TerminChanges,
            (QStringList{"1=07.09.2016 13:00|1800|12", "2=07.09.2016 15:00|1800|12"}));
  EXPECT_EQ(RowValue(2, "Route"), "1");
  EXPECT_EQ(Form->PlannerWaitList2->Items().Count(), 0);
  EXPECT_FALSE(Form->SpeedButton[14]->isEnabled());
  Form->Planner1PlannerMouseDown(Qt::RightButton, 0, 0);
  EXPECT_FALSE(Form->Planner1->GridPopup());  // nothing left to paste: no menu
}

// Each case lists the menu for an item layer: planned "1" may also discard its planning, loaded
// "2" may be cut, and completed "7" may only be deselected.
TEST_F(AppointmentEditing, TheItemMenuOffersWhatTheItemsStateAllows) {
  ShowDay({{1, "11", "07.09.2016 08:00", "1"},
           {2, "11", "07.09.2016 09:00", "2"},
           {3, "11", "07.09.2016 10:00", "7"}});
  const struct {
    int ID;
    QStringList Entries;
  } Cases[] = {{1, {"Termine ausschneiden", "Terminauswahl aufheben", "Auftragsplanung verwerfen"}},
               {2, {"Termine ausschneiden", "Terminauswahl aufheben"}},
               {3, {"Terminauswahl aufheben"}}};
  for (const auto& Case : Cases) {
    Form->Planner1ItemRightClick(Item(Case.ID));
    QStringList Entries;
    for (const QAction* Action : Form->PopupMenu->actions()) Entries << Action->text();
    EXPECT_EQ(Entries, Case.Entries) << Case.ID;
    // The right-clicked item takes the focus, and the check after the loop shows that an earlier
    // item loses it.
    EXPECT_TRUE(Item(Case.ID)->Focus());
  }
  EXPECT_FALSE(Item(1)->Focus());
}

// Cell 32 is 08:00, where item 1 already sits, and cell 44 is 11:00, which is free. The waiting
// entry's stay of 3600 reappears as the length in the change line.
TEST_F(AppointmentEditing, ADropFromTheWaitingListNeedsAFreeCell) {
  Form->CheckBox[5]->setChecked(true);
  Form->PlannerWaitList1->show();
  Form->resize(1200, 800);
  Form->show();
  ShowDay({{1, "11", "07.09.2016 08:00"}},
          {"Q6R1=30~Wartend~D~95444~Bayreuth~Weg 30~3600~~~~~~~~~~0~"});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
  const TPlannerGeometry Geometry = Form->Planner1->Geometry();
  const QPoint Occupied = Geometry.CellRect(0, 32).center();  // 08:00, technician 11
  const QPoint Free = Geometry.CellRect(2, 44).center();      // 11:00, technician 17
  Form->PlannerWaitList1->SetItemIndex(0);
  EXPECT_FALSE(Form->Planner1DragOver(Form->PlannerWaitList1, Occupied.x(), Occupied.y()));
  // Dragging from the calendar itself onto a free cell is refused; only the waiting list is a
  // valid source here.
  EXPECT_FALSE(Form->Planner1DragOver(Form->Planner1, Free.x(), Free.y()));
  // A drop on the occupied cell leaves the waiting entry in the list.
  Form->Planner1DragDrop(Form->PlannerWaitList1, Occupied.x(), Occupied.y());
  EXPECT_EQ(Form->PlannerWaitList1->Items().Count(), 1);
  Form->Planner1DragDrop(Form->PlannerWaitList1, Free.x(), Free.y());
  EXPECT_EQ(Form->PlannerWaitList1->Items().Count(), 0);
  ASSERT_TRUE(Item(30));
  EXPECT_EQ(Item(30)->ItemPos(), 2);
  EXPECT_EQ(Form->TerminChanges, QStringList{"30=07.09.2016 11:00|3600|17"});
  EXPECT_EQ(RowValue(30, "Route"), "2");
}

TEST_F(AppointmentEditing, TheMapSelectionSelectsTheSameOrdersInTheCalendar) {
  ShowDay({{1, "11", "07.09.2016 08:00"},
           {2, "12", "07.09.2016 09:00"},
           {3, "17", "07.09.2016 10:00"}});
  // The map reports orders 3 and 2 as selected, and the log is cleared so that only calls made by
  // the selection handler are checked.
  Host.Calls.Selection = {"3", "2"};
  ASSERT_TRUE(Form->MapView->AfterSelectionChangedProc);
  Host.Calls.Log.clear();
  Form->MapView->AfterSelectionChangedProc();
  EXPECT_FALSE(Item(1)->Selected());
  EXPECT_TRUE(Item(2)->Selected() && Item(3)->Selected());
  EXPECT_EQ(Form->Planner1->Items().Selected(), Item(2));
  EXPECT_TRUE(Form->SpeedButton[13]->isEnabled());
  // A selection that came from the map is not sent back to the map, while a later selection by the
  // user is sent for each item.
  EXPECT_TRUE(Calls("SelectStation").isEmpty());  // no echo back to the map
  Form->Planner1->SelectItemByUser(Item(1), false);
  EXPECT_TRUE(Host.Calls.Log.contains("SelectStation(1,0)"));
  EXPECT_TRUE(Host.Calls.Log.contains("SelectStation(2,1)"));
  EXPECT_EQ(Item(1)->URL(), "http://127.0.0.1:9/?defaultlist25444&a&=1");
}

// The page holds an empty Form1. Saving then shows an info box and keeps the change, the save
// button and a "nicht gespeichert" status.
TEST_F(AppointmentEditing, ChangesStayWhenThePostingPageCannotTakeThem) {
  ShowDay({{1, "11", "07.09.2016 08:00"}});
  Move(Form, Item(1), 1, "01.01.2000 09:00");
  QSignalSpy Loaded(Form->WebBrowser2, &QWebEngineView::loadFinished);
  Form->WebBrowser2->setHtml("<html><body><form name='Form1'></form></body></html>");
  ASSERT_TRUE(Loaded.wait(20000));
  Form->SpeedButton15Click(15);
  EXPECT_TRUE(WaitFor([&] { return !InfoBoxes.isEmpty(); }));
  EXPECT_EQ(Form->TerminChanges, QStringList{"1=07.09.2016 09:00|1800|12"});
  EXPECT_TRUE(Form->SpeedButton[15]->isEnabled());
  EXPECT_TRUE(Form->StatusText(1).contains("nicht gespeichert"));
}

// Passing 16 to SpeedButton15Click discards the changes, disables saving and loads the calendar
// list into WebBrowser1.
TEST_F(AppointmentEditing, DiscardingChangesEmptiesThemAndAsksForTheCalendar) {
  ShowDay({{1, "11", "07.09.2016 08:00"}});
  Move(Form, Item(1), 1, "01.01.2000 09:00");
  Form->SpeedButton15Click(16);
  EXPECT_TRUE(Form->TerminChanges.isEmpty());
  EXPECT_FALSE(Form->SpeedButton[15]->isEnabled());
  EXPECT_TRUE(Form->WebBrowser1->url().toString().contains("routinglist26050"));
}

}  // namespace
