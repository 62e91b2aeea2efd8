// The calendar against the reference web application: a technician's week is shown, edited
// with the mouse on the real grid, saved through the posting page, and the application's
// database and its next calendar answer hold exactly the changes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include "geo/map/compiledmap.h"
#include "geo/route/router.h"
#include "map/userrequestform.h"
#include "planning/mapserverdata.h"
#include "sql/sqlfields.h"
#include "widgets/planner.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/mapviewbridge.h"
#include "workspace/tests/realmaphost.h"
#include "workspace/tests/testhost.h"
#include "workspace/tests/webapphost.h"
#include "workspace/zeproutingformvariants.h"

namespace {

// "yyyy-mm-dd hh:nn" as the application stores it, from "dd.mm.yyyy hh:nn".
QString Stored(const QString& German) {
  // "07.09.2016 09:15" becomes "2016-09-07 09:15"; mid(10) keeps the space and the clock.
  return German.mid(6, 4) + "-" + German.mid(3, 2) + "-" + German.left(2) + German.mid(10);
}

class CalendarEndToEnd : public ::testing::Test {
 protected:
  // The form is pointed at the running web application, and its page and info-box hooks record
  // into Handled and Infos. The user request dialog answers by itself: it cancels when its list is
  // empty and otherwise takes the first entry. Setup waits until both browsers have handled a
  // page.
  void SetUp() override {
    ASSERT_TRUE(Web.IsRunning()) << "zep-webapp did not start";
    for (int Class : {1011, 1012, 1013, 1014, 1016}) Host.Store->SetROData(Class, 1, QString());
    Host.Home = Web.BaseUrl();
    Form = TZEPRoutingForm::Create<TZEPRoutingFormSplit>(Host);
    Form->AfterPageHandled = [this](int Browser) { Handled << Browser; };
    Form->ShowInfoBox = [this](const QString& Text) { Infos << Text; };
    if (TUserRequestForm* Dialog = Host.Real->UserRequestForm())
      Dialog->AnswerProvider = [](TUserRequestForm& Choice) {
        if (Choice.ListBox1->count() == 0) return Choice.BitBtn2->click();
        Choice.SelectItem(0);
        Choice.BitBtn1->click();
      };
    Form->resize(1700, 1300);
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return Handled.contains(1) && Handled.contains(2); }, 30000));
    // The week of the technician with the most planned appointments in one week.
    const QStringList Busiest = Web.Query(
        "SELECT technician_id || '|' || substr(start, 1, 10) FROM appointments WHERE type = 1 "
        "GROUP BY technician_id, strftime('%Y-%W', start) ORDER BY count(*) DESC LIMIT 1");
    ASSERT_EQ(Busiest.size(), 1);
    Technician = Busiest.first().section('|', 0, 0);
    const QString Day = Busiest.first().section('|', 1);
    // "2016-09-07" becomes "07.09.2016".
    Date = Day.mid(8, 2) + "." + Day.mid(5, 2) + "." + Day.left(4);
    Form->CheckBox[5]->click();  // the waiting list
  }
  void TearDown() override { delete Form; }

  void ShowWeek() {
    Handled.clear();
    Form->WebBrowser1->setUrl(
        QUrl(Web.BaseUrl() + "zep?routinglist26050&a&&&&&0&" + Technician + "&" + Date + "&0&0&1"));
    ASSERT_TRUE(WaitFor([&] { return Handled.contains(1); }, 60000));
  }
  // Waits for the calendar that a save or discard asks for.
  void WaitForReload() {
    // Handled is cleared first so that only a load after this point counts.
    Handled.clear();
    ASSERT_TRUE(WaitFor([&] { return Handled.contains(1); }, 60000));
  }
  QWidget* Grid() {
    // Mouse events go to the viewport of the grid's scroll area, not to the control itself.
    return static_cast<QAbstractScrollArea*>(Form->Planner1->GridControl())->viewport();
  }
  QPoint CellCenter(int Column, int Cell) {
    return Form->Planner1->Geometry().CellRect(Column, Cell).center();
  }
  // A planned or loaded appointment that may change its day, on a weekday before Friday.
  TPlannerItem* MovableItem() {
    TPlannerItems& Items = Form->Planner1->Items();
    for (int Index = 0; Index < Items.Count(); ++Index) {
      TPlannerItem* Item = Items.Items(Index);
      // Layer & 3 keeps planned and loaded items. ItemPos below 4 leaves room to move one column
      // on within the week, column 4 being Friday.
      if ((Item->Layer() & 3) && !Item->FixedPos() && !Item->FixedPosition() && Item->ID() > 0 &&
          Item->ItemPos() < 4)
        return Item;
    }
    // Callers assert on the result, so a week without a movable item fails the test.
    return nullptr;
  }
  // Returns "technician|start" as stored, or an empty string when the order has no appointment.
  QString Appointment(int Order) {
    return Web
        .Query(QStringLiteral("SELECT technician_id || '|' || start FROM appointments WHERE "
                              "order_id = %1")
                   .arg(Order))
        .value(0);
  }

  TWebApplication Web;
  TRealMapHost Host;
  TZEPRoutingFormSplit* Form = nullptr;
  QList<int> Handled;
  QStringList Infos;
  QString Technician;
  QString Date;
};

TEST_F(CalendarEndToEnd, MovedAndDroppedAppointmentsAreSavedAndShownAgain) {
  ShowWeek();
  ASSERT_TRUE(Form->WeekMode);
  EXPECT_EQ(Form->MapServerData->DeviceId, Technician);
  // Every appointment of the week is on the grid.
  const QStringList Expected = Web.Query(
      QStringLiteral("SELECT order_id FROM appointments WHERE technician_id = %1 AND type > 0 "
                     "AND date(start) BETWEEN date('%2', 'weekday 0', '-6 days') AND "
                     "date('%2', 'weekday 0') ORDER BY order_id")
          .arg(Technician, Stored(Date + " 00:00").left(10)));
  QStringList Shown;
  for (int Index = 0; Index < Form->Planner1->Items().Count(); ++Index)
    if (Form->Planner1->Items().Items(Index)->ID() > 0)
      Shown << QString::number(Form->Planner1->Items().Items(Index)->ID());
  Shown.sort();
  QStringList ExpectedSorted = Expected;
  ExpectedSorted.sort();
  EXPECT_EQ(Shown, ExpectedSorted);
  ASSERT_GT(Form->PlannerWaitList1->Items().Count(), 0);

  // A planned appointment goes one day on, one hour later, dragged with the mouse.
  TPlannerItem* Moved = MovableItem();
  ASSERT_TRUE(Moved);
  const int MovedId = Moved->ID();
  const int FromColumn = Moved->ItemPos();
  const int Begin = Moved->ItemBegin();
  // Begin is in 15-minute cells, so (Begin - 2) × 15 / 1440 days lies two cells above the item.
  // For example, Begin 32 gives 450 minutes, 07:30, keeping the item's cell visible.
  Form->Planner1->ScrollToTime(TDateTime((Begin - 2) * 15 / 1440.0));
  QTest::mousePress(Grid(), Qt::LeftButton, {}, CellCenter(FromColumn, Begin));
  // The drag passes through an intermediate cell and ends four cells, one hour, later in the next
  // column.
  QTest::mouseMove(Grid(), CellCenter(FromColumn + 1, Begin + 2));
  QTest::mouseMove(Grid(), CellCenter(FromColumn + 1, Begin + 4));
  QTest::mouseRelease(Grid(), Qt::LeftButton, {}, CellCenter(FromColumn + 1, Begin + 4));
  ASSERT_EQ(Form->TerminChanges.size(), 1);
  const QString MovedLine = Form->TerminChanges.first();
  EXPECT_TRUE(MovedLine.startsWith(QString::number(MovedId) + "=")) << MovedLine.toStdString();
  // The moved appointment keeps the week's technician.
  EXPECT_TRUE(MovedLine.endsWith("|" + Technician));

  // A waiting order is dropped onto a free cell of the same day.
  const int Dragged = Form->PlannerWaitList1->Items().Items(0)->ID();
  // The press and release select waiting-list entry 0.
  QTest::mousePress(Form->PlannerWaitList1->viewport(), Qt::LeftButton, {},
                    Form->PlannerWaitList1->ItemRect(0).center());
  QTest::mouseRelease(Form->PlannerWaitList1->viewport(), Qt::LeftButton, {},
                      Form->PlannerWaitList1->ItemRect(0).center());
  // The drop cell is the first free one from two hours after Begin in the item's original column,
  // so it is on the same day.
  int Row = Begin + 8;
  while (Form->Planner1->CellToItem(FromColumn, Row)) ++Row;
  const QPoint Free = CellCenter(FromColumn, Row);
  std::unique_ptr<QMimeData> Data(Form->PlannerWaitList1->DragData(0));
  // Enter, move and drop are sent in the order of a real drag, each carrying the list's drag data
  // for entry 0.
  QDragEnterEvent Enter(Free, Qt::MoveAction, Data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Grid(), &Enter);
  QDragMoveEvent Over(Free, Qt::MoveAction, Data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Grid(), &Over);
  QDropEvent Drop(Free, Qt::MoveAction, Data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(Grid(), &Drop);
  ASSERT_EQ(Form->TerminChanges.size(), 2);
  const QString DroppedLine = Form->TerminChanges.at(1);
  EXPECT_TRUE(DroppedLine.startsWith(QString::number(Dragged) + "="));

  Form->SpeedButton[15]->click();
  WaitForReload();
  EXPECT_TRUE(Form->TerminChanges.isEmpty());
  EXPECT_TRUE(Infos.isEmpty());
  // The application holds exactly the two changes.
  EXPECT_EQ(Web.Query("SELECT order_id FROM appointment_changes ORDER BY order_id"),
            (QStringList{QString::number(std::min(MovedId, Dragged)),
                         QString::number(std::max(MovedId, Dragged))}));
  for (const QString& Line : {MovedLine, DroppedLine}) {
    const QString Number = Line.section('=', 0, 0);
    const QString Arrival = Line.section('=', 1).section('|', 0, 0);
    // The arrival in each change line, converted to the stored format, must equal the
    // application's new start for that order.
    EXPECT_EQ(Appointment(Number.toInt()), Technician + "|" + Stored(Arrival));
  }
  // Its next calendar answer shows them where they were put, no longer as pending changes.
  const TPlannerItem* MovedAgain = Form->FindItem(MovedId);
  ASSERT_TRUE(MovedAgain);
  EXPECT_EQ(MovedAgain->ItemPos(), FromColumn + 1);
  EXPECT_EQ(MovedAgain->ItemBegin(), Begin + 4);
  // The reloaded item is no longer shown in the colour of an unsaved change.
  EXPECT_NE(MovedAgain->Color().name(), "#ccffff");
  ASSERT_TRUE(Form->FindItem(Dragged));
  EXPECT_EQ(Form->FindItem(Dragged)->ItemPos(), FromColumn);
  for (int Index = 0; Index < Form->PlannerWaitList1->Items().Count(); ++Index)
    EXPECT_NE(Form->PlannerWaitList1->Items().Items(Index)->ID(), Dragged);
}

// A move followed by discarding must leave the order's appointment, the change table and the
// item's position unchanged.
TEST_F(CalendarEndToEnd, ADiscardedChangeReachesNothing) {
  ShowWeek();
  TPlannerItem* Item = MovableItem();
  ASSERT_TRUE(Item);
  const int Id = Item->ID();
  const QString Before = Appointment(Id);
  const int Column = Item->ItemPos();
  Form->Planner1->ScrollToTime(TDateTime((Item->ItemBegin() - 2) * 15 / 1440.0));
  const int Begin = Item->ItemBegin();
  QTest::mousePress(Grid(), Qt::LeftButton, {}, CellCenter(Column, Begin));
  QTest::mouseMove(Grid(), CellCenter(Column + 1, Begin + 1));
  QTest::mouseMove(Grid(), CellCenter(Column + 1, Begin + 2));
  QTest::mouseRelease(Grid(), Qt::LeftButton, {}, CellCenter(Column + 1, Begin + 2));
  ASSERT_EQ(Form->TerminChanges.size(), 1);
  Form->SpeedButton[16]->click();
  WaitForReload();
  EXPECT_TRUE(Form->TerminChanges.isEmpty());
  EXPECT_EQ(Appointment(Id), Before);
  EXPECT_TRUE(Web.Query("SELECT order_id FROM appointment_changes").isEmpty());
  ASSERT_TRUE(Form->FindItem(Id));
  EXPECT_EQ(Form->FindItem(Id)->ItemPos(), Column);
  EXPECT_EQ(Form->FindItem(Id)->ItemBegin(), Begin);
}

TEST_F(CalendarEndToEnd, ARefusedPostingKeepsTheChangesAndSaysSo) {
  ShowWeek();
  TPlannerItem* Item = MovableItem();
  ASSERT_TRUE(Item);
  const int Id = Item->ID();
  // The move is reported without the mouse: the column is raised by one and the old column is
  // passed.
  Item->SetItemPos(Item->ItemPos() + 1);
  Form->Planner1ItemMove(Item, Item->ItemPos() - 1, Item->ItemPos());
  const QStringList Pending = Form->TerminChanges;
  ASSERT_EQ(Pending.size(), 1);
  // Meanwhile the order was deleted in the application: it refuses the whole posting.
  Web.Change(QStringLiteral("DELETE FROM appointments WHERE order_id = %1").arg(Id));
  Web.Change(QStringLiteral("DELETE FROM orders WHERE id = %1").arg(Id));
  // Saving against an order that was deleted meanwhile is refused in full: the pending line stays,
  // exactly one info box says so and no change row is written.
  Form->SpeedButton[15]->click();
  WaitForReload();
  EXPECT_EQ(Form->TerminChanges, Pending);
  EXPECT_TRUE(Form->SpeedButton[15]->isEnabled());
  ASSERT_EQ(Infos.size(), 1);
  EXPECT_TRUE(Infos.first().contains("nicht gespeichert"));
  EXPECT_TRUE(Web.Query("SELECT order_id FROM appointment_changes").isEmpty());
}

// The footer of each column is the router's driving time through its orders in the order of
// their appointments, plus their stays, as a share of eight hours.
TEST_F(CalendarEndToEnd, TheUtilisationFooterAgreesWithTheRoutersDayRoutes) {
  // Another dispatcher puts three of the week's orders onto one day.
  const QString Day = Stored(Date + " 00:00").left(10);
  const QStringList Three =
      Web.Query(QStringLiteral("SELECT order_id FROM appointments WHERE technician_id = %1 AND "
                               "date(start) BETWEEN date('%2', 'weekday 0', '-6 days') AND "
                               "date('%2', 'weekday 0') ORDER BY start LIMIT 3")
                    .arg(Technician, Day));
  ASSERT_EQ(Three.size(), 3);
  // The first three appointments of the week by start are set to 09:00, 11:00 and 14:00 of Day.
  const QStringList Times{"09:00", "11:00", "14:00"};
  for (int Index = 0; Index < 3; ++Index)
    Web.Change(QStringLiteral("UPDATE appointments SET start = '%1 %2' WHERE order_id = %3")
                   .arg(Day, Times.at(Index), Three.at(Index)));
  ShowWeek();
  Form->CheckBox[6]->click();
  ASSERT_TRUE(WaitFor(
      [&] {
        // The wait ends only when there is footer info for every column, Timer1 has stopped and
        // RouteNr is back at 0.
        return Form->PFooterInfo.size() == Form->Planner1->Positions() &&
               !Form->Timer1->isActive() && Form->MapServerData->RouteNr == 0;
      },
      60000));
  std::string Error;
  const auto Map = geo::CompiledMap::open(ZEP_DEMO_MAP_DIR, Error);
  ASSERT_TRUE(Map) << Error;
  const geo::Router Router(*Map);
  geo::RouteOptions Options;
  Options.timeFactor = geo::clampTimeFactor(75);
  TMapServerData& Data = *Form->MapServerData;
  int Checked = 0;
  for (int Column = 0; Column < Form->Planner1->Positions(); ++Column) {
    // Each column's rows are ordered by the clock part of ArrivalTime, the order of their
    // appointments.
    ASSERT_TRUE(Data.SelectDBData("XCOORD,YCOORD,StayTime", QStringLiteral("Route=%1").arg(Column),
                                  "mid(ArrivalTime,12,5)"));
    std::vector<geo::Point> Points;
    double Days = 0;
    for (int Row = 1; Row <= SQLRecordCount(Data.Q); ++Row) {
      Points.push_back({SQLFieldInteger(Data.Q, Row, 1), SQLFieldInteger(Data.Q, Row, 2)});
      // StayTime is in seconds and is converted to days.
      Days += SQLFieldInteger(Data.Q, Row, 3) / 86400.0;
    }
    for (int Index = 0; Index < Form->Planner1->Items().Count(); ++Index) {
      const TPlannerItem* Item = Form->Planner1->Items().Items(Index);
      if (Item->ItemPos() == Column && Item->ID() <= 0)
        Days += Item->ItemEndTime() - Item->ItemStartTime();
    }
    // A column with fewer than two orders is not routed and contributes only its stays and blocks.
    if (Points.size() > 1) {
      const geo::RouteResult Route = Router.route(Points, Options);
      ASSERT_TRUE(Route.ok) << Route.error;
      // The router's duration comes in tens of seconds and is converted to days.
      Days += Route.durationTensOfSeconds() * 10 / 86400.0;
      ++Checked;
    }
    EXPECT_EQ(Form->Planner1->CompletionValue(Form->Planner1->FooterIndexOf(Column)),
              static_cast<int>(Days * 300))
        << "Spalte " << Column << ": " << Form->PFooterInfo.value(Column).toStdString();
  }
  // At least one column must have been routed for the comparison to cover driving time.
  EXPECT_GT(Checked, 0);
}

}  // namespace
