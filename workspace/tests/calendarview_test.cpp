// Reading calendar pages: combo boxes, columns, items of every kind, warnings, replayed
// changes, rows the view cannot show, requests and the search.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineView>

#include "base/datetimetext.h"
#include "widgets/plannerdatepicker.h"
#include "workspace/tests/calendarfixture.h"

namespace {

using CalendarView = CalendarFixture;

// Formats an item's start and end as hh:nn:ss joined by a dash, so one string checks both ends,
// e.g. "09:00:00-09:30:00".
QString Times(const TPlannerItem* Item) {
  return FormatDateTime("hh:nn:ss", Item->ItemStartTime()) + "-" +
         FormatDateTime("hh:nn:ss", Item->ItemEndTime());
}

TEST_F(CalendarView, ADayPageFillsCombosColumnsAndTitle) {
  // With no order rows the page still fills from the fixture's header: three technicians become
  // three columns, and the project combo lands on the project with id "2".
  ShowDay({});
  EXPECT_FALSE(Form->WeekMode);
  EXPECT_FALSE(Form->CalendarPanel->isHidden());
  ASSERT_EQ(Form->ComboBox1->count(), 3);
  EXPECT_EQ(Form->ComboBox1->itemText(0), "Alle Projekte");
  EXPECT_EQ(Form->ComboBox1->currentText(), QString::fromUtf8("Süd"));
  EXPECT_EQ(Form->MapServerData->ProjectId, "2");
  ASSERT_EQ(Form->ComboBox2->count(), 4);
  // Index 0 of the technician combo is the empty entry, so technicians start at index 1 and each
  // carries its id as item data, e.g. index 3 holds "17".
  EXPECT_EQ(Form->ComboBox2->itemText(0), "");
  EXPECT_EQ(Form->ComboBox2->itemText(3), "Monteur17 (Vorname)");
  EXPECT_EQ(Form->ComboBox2->itemData(3).toString(), "17");
  // A day page covers all technicians, so the map data carries device "0" and the days radio group
  // is disabled. A week page carries the technician's id instead.
  EXPECT_EQ(Form->MapServerData->DeviceId, "0");
  EXPECT_FALSE(Form->RadioGroup3->isEnabled());
  EXPECT_EQ(Form->Planner1->Positions(), 3);
  // Header section 0 is the blank corner, so column n is headed by caption n+1.
  EXPECT_EQ(Form->Planner1->Header().Captions,
            (QStringList{"", "Monteur11 (Vorname)", "Monteur12 (Vorname)", "Monteur17 (Vorname)"}));
  EXPECT_EQ(Form->Planner1->Caption().Title,
            QString::fromUtf8("<b>Personaleinsatzplanung 07.09.2016: Süd</b>"));
  EXPECT_EQ(DateToStr(Form->PEPDate), "07.09.2016");
  EXPECT_EQ(Form->Planner1->NavigatorButtons().NextHint, QString::fromUtf8("Einen Tag vorwärts"));
}

TEST_F(CalendarView, AWeekPageHasAColumnPerDayFromMonday) {
  // Each case pairs the days text given to the week page with the resulting column count and
  // AdditionalWeekDays, which for every week case is Columns minus 7. "5" gives 5 and -2, "14"
  // gives 14 and 7, the unreadable "kein" falls back to 7 and 0, and "100000" is capped at 63, so
  // 56.
  const struct {
    QString Days;
    int Columns;
    int Additional;
  } Cases[] = {{"5", 5, -2},   {"7", 7, 0}, {"14", 14, 7},
               {"kein", 7, 0}, {"0", 3, 0}, {"100000", 63, 56}};
  for (const auto& Case : Cases) {
    ShowWeek({}, {}, Case.Days);
    EXPECT_EQ(Form->Planner1->Positions(), Case.Columns) << Case.Days.toStdString();
    if (Case.Days == "0") continue;  // every technician "0": day mode
    EXPECT_TRUE(Form->WeekMode);
    EXPECT_EQ(Form->AdditionalWeekDays, Case.Additional) << Case.Days.toStdString();
  }
  // The 14-day page is shown again because the loop ended on the 100000 case.
  ShowWeek({}, {}, "14");
  EXPECT_EQ(Form->MapServerData->DeviceId, "11");
  EXPECT_TRUE(Form->RadioGroup3->isEnabled());
  // Week columns start on the Monday of the shown date: 07.09.2016 is a Wednesday, so caption 1 is
  // Monday 05.09 and caption 14 the second Sunday, 18.09.
  EXPECT_EQ(Form->Planner1->Header().Captions.value(1), "Montag 05.09.2016");
  EXPECT_EQ(Form->Planner1->Header().Captions.value(14), "Sonntag 18.09.2016");
  EXPECT_EQ(
      Form->Planner1->Caption().Title,
      QString::fromUtf8("<b>Personaleinsatzplanung 07.09.2016: Monteur11 (Vorname) - Süd</b>"));
  EXPECT_EQ(Form->Planner1->SelPosition(), 2);  // the Wednesday
  QList<int> WithoutWork;
  // PositionProps is indexed from 0 while captions start at 1, hence Column + 1. A used column
  // with a negative ActiveStart counts as a day without work, here the two weekends.
  for (int Column = 0; Column < 14; ++Column) {
    const TPositionProp* Prop = Form->Planner1->PositionProps().Items(Column);
    if (Prop && Prop->Use && Prop->ActiveStart() < 0) WithoutWork << Column + 1;
  }
  EXPECT_EQ(WithoutWork, (QList<int>{6, 7, 13, 14}));
}

TEST_F(CalendarView, OrderTypesBecomeItemsWithTheirLooks) {
  // Each row gives ID, technician, arrival and order type. Types "0" and "x" must yield no item,
  // leaving six.
  ShowDay({{1, "11", "07.09.2016 08:00", "1"},
           {2, "12", "07.09.2016 09:00", "2"},
           {3, "17", "07.09.2016 10:00", "3"},
           {8, "11", "07.09.2016 11:00", "8"},
           {5, "12", "07.09.2016 12:00", "5"},
           {7, "17", "07.09.2016 13:00", "7"},
           {20, "11", "07.09.2016 14:00", "0"},
           {21, "11", "07.09.2016 15:00", "x"}});
  const struct {
    int ID;
    int Column;
    int Layer;
    const char* Colour;
    bool FixedPos;
  } Cases[] = {{1, 0, 1, "#ff6699", false}, {2, 1, 2, "#ff6600", false},
               {3, 2, 2, "#ffff99", false}, {8, 0, 2, "#ffcc66", false},
               {5, 1, 4, "#99ff99", true},  {7, 2, 4, "#99ff99", false}};
  // Column follows the technician (11 → 0, 12 → 1, 17 → 2). Types 5 and 7 share layer and colour,
  // but only type 5 is fixed in position, and every case is fixed in size and read-only.
  for (const auto& Case : Cases) {
    const TPlannerItem* Found = Item(Case.ID);
    ASSERT_TRUE(Found) << Case.ID;
    EXPECT_EQ(Found->ItemPos(), Case.Column) << Case.ID;
    EXPECT_EQ(Found->Layer(), Case.Layer) << Case.ID;
    EXPECT_EQ(Found->Color().name(), Case.Colour) << Case.ID;
    EXPECT_EQ(Found->FixedPos(), Case.FixedPos) << Case.ID;
    EXPECT_TRUE(Found->FixedSize() && Found->ReadOnly()) << Case.ID;
    // The order's Route value is synchronised to the column the item landed in.
    EXPECT_EQ(RowValue(Case.ID, "Route"), QString::number(Case.Column)) << Case.ID;
  }
  EXPECT_FALSE(Item(20));
  EXPECT_FALSE(Item(21));
  // No stay was given, so the item lasts 30 minutes. The caption is start, end and ID, and the
  // body lines are customer and street.
  EXPECT_EQ(Item(1)->CaptionText(), "08:00 - 08:30: ID 1");
  EXPECT_EQ(Item(1)->Text(), (QStringList{"Kunde 1", "Weg 1"}));
  EXPECT_EQ(Form->Planner1->Items().Count(), 6);
  // Rows dropped for their type leave no entry in CalendarNotes.
  EXPECT_TRUE(Form->CalendarNotes.isEmpty());
}

TEST_F(CalendarView, RowsTheViewCannotShowAreNamedAndTheRestIsShown) {
  ShowDay({{1, "99", "07.09.2016 08:00"},                  // technician not on the page
           {2, "11", "08.09.2016 08:00"},                  // another day
           {3, "11", "kein Datum"},                        // no date
           {4, "11", "07.09.2016 09:00", "1", "-600"},     // negative stay
           {5, "11", "07.09.2016 10:00", "1", "9999999"},  // huge stay
           {6, "12", "07.09.2016 11:00"},
           {0, "12", "07.09.2016 12:00"}},
          {"Q4R8=", "Q4R9=9"});  // an empty line and one with missing fields
  // Rows 1 to 3 are hidden. Rows 4 and 5 are shown, with their negative and huge stays both
  // replaced by 30 minutes.
  for (int Hidden : {1, 2, 3}) EXPECT_FALSE(Item(Hidden)) << Hidden;
  ASSERT_TRUE(Item(4) && Item(5) && Item(6));
  EXPECT_EQ(Times(Item(4)), "09:00:00-09:30:00");
  EXPECT_EQ(Times(Item(5)), "10:00:00-10:30:00");
  // The status line starts with the number of notes and names each rejected row, e.g. technician
  // 99 of order 1.
  EXPECT_EQ(Form->CalendarNotes.size(), 6);
  EXPECT_TRUE(
      Form->StatusText(1).startsWith(QString::fromUtf8("6 Kalendereinträge nicht gezeigt")));
  EXPECT_TRUE(Form->StatusText(1).contains("Auftrag 1: Monteur 99"));
}

TEST_F(CalendarView, AbsencesAreCutIntoTheDaysOfTheView) {
  const QStringList Absence{
      "Q5R1=-7~Urlaub~07.09.2016 14:00~09.09.2016 10:00~4~11~Vertretung: Meier~Zeile1¶Zeile2",
      "Q5R2=0~Schulung~07.09.2016 08:00~07.09.2016 12:00~2~12~~",
      "Q5R3=-8~Kaputt~09.09.2016 10:00~07.09.2016 10:00~4~11~~",
      "Q5R4=-9~Fremd~07.09.2016 10:00~07.09.2016 11:00~4~99~~"};
  // The week page of technician 11 puts Wednesday 07.09 at column 2. So -7, from Wednesday 14:00
  // to Friday 10:00, becomes three items on columns 2, 3 and 4: inner days run from midnight and
  // each cut-off day ends at 23:45:36.
  ShowWeek({}, Absence);
  QStringList Seen;
  for (int Index = 0; Index < Form->Planner1->Items().Count(); ++Index) {
    const TPlannerItem* Found = Form->Planner1->Items().Items(Index);
    Seen << QStringLiteral("%1@%2 %3").arg(Found->ID()).arg(Found->ItemPos()).arg(Times(Found));
  }
  // In week mode the technician is not checked; the broken one is named instead.
  EXPECT_EQ(Seen, (QStringList{"-7@2 14:00:00-23:45:36", "-7@3 00:00:00-23:45:36",
                               "-7@4 00:00:00-10:00:00", "0@2 08:00:00-12:00:00",
                               "-9@2 10:00:00-11:00:00"}));
  // Only -8 is dropped, as its end lies before its start, and it is the single note checked below.
  // Absence items sit on layer 8, cannot overlap and are fixed in place and size.
  const TPlannerItem* Vacation = Item(-7);
  EXPECT_EQ(Vacation->CaptionText(), "Abwesenheits-Termin: Urlaub");
  EXPECT_EQ(Vacation->Color().name(), "#00ccff");
  EXPECT_FALSE(Vacation->AllowOverlap());
  EXPECT_EQ(Vacation->Layer(), 8);
  EXPECT_TRUE(Vacation->FixedPos() && Vacation->FixedSize());
  // The text starts with the full span, then the seventh field, then the eighth split at ¶ into
  // separate lines.
  EXPECT_EQ(Vacation->Text(), (QStringList{"07.09.2016 14:00 - 09.09.2016 10:00",
                                           "Vertretung: Meier", "Zeile1", "Zeile2"}));
  EXPECT_EQ(Item(0)->Color().name(), "#99ccff");
  EXPECT_EQ(Item(0)->CaptionText(), "Termin: Schulung");
  EXPECT_EQ(Form->CalendarNotes.size(), 1);

  // A day view shows the absence's part of its own day, for its technician only.
  Read(50, Header("08.09.2016") + Absence);
  ASSERT_TRUE(Item(-7));
  EXPECT_EQ(Times(Item(-7)), "00:00:00-23:45:36");
  EXPECT_FALSE(Item(-9));
}

TEST_F(CalendarView, WarningsAreComputedFromTheOrdersTimeWindow) {
  // Order 4711 arrives at 07:30, against a window given by Window1 and Window2, and earns both
  // window warnings.
  TOrderRow Early{4711, "11", "07.09.2016 07:30"};
  Early.Window1 = "28800";
  Early.Window2 = "32400";
  TOrderRow Letter{12, "12", "07.09.2016 10:00"};
  Letter.Flags = "8";
  TOrderRow Done{13, "12", "07.09.2016 07:00", "7"};
  Done.Window1 = "28800";
  ShowDay({Early, Letter, Done});
  const TPlannerItem* Warned = Item(4711);
  // The image list and bit 16 of the layer mark the warning. After customer and street, the text
  // gains a blank line, a heading and one line per warning.
  EXPECT_EQ(Warned->ImageIndexList(), (QList<int>{0, 2}));
  EXPECT_TRUE(Warned->Layer() & 16);
  EXPECT_EQ(Warned->Text().mid(2),
            (QStringList{"", "Weitere Informationen:", "- Zeitfenster nicht eingehalten!",
                         "- Terminfenster max. 1 Stunde!"}));
  // Checking again rebuilds the warning lines instead of appending them, so the text keeps 2 + 4 =
  // 6 lines.
  Form->CheckItemWarnings(Item(4711), 0);
  EXPECT_EQ(Item(4711)->Text().size(), 6);
  // Flags "8" give image 3 alone and no warning bit in the layer.
  EXPECT_EQ(Item(12)->ImageIndexList(), QList<int>{3});
  EXPECT_FALSE(Item(12)->Layer() & 16);
  EXPECT_TRUE(Item(13)->ImageIndexList().isEmpty());  // completed: never warned
}

TEST_F(CalendarView, PendingChangesAreShownAfterEveryReload) {
  // Each change reads ID=arrival|stay|technician. 1 moves to 13:15 for technician 17, 2 has an
  // empty arrival, 3 moves to another day, 40 is not among the rows, and "kaputt" cannot be
  // parsed.
  Form->TerminChanges = {"1=07.09.2016 13:15|1800|17", "2=|1800|0", "3=08.09.2016 09:00|1800|11",
                         "40=07.09.2016 16:00|1800|12", "kaputt"};
  ShowDay({{1, "11", "07.09.2016 08:00"},
           {2, "11", "07.09.2016 09:00"},
           {3, "11", "07.09.2016 10:00"}});
  ASSERT_TRUE(Item(1));
  // Technician 17 is column 2. A replayed item turns #ccffff, and its row's ArrivalTime is
  // rewritten.
  EXPECT_EQ(Item(1)->ItemPos(), 2);
  EXPECT_EQ(Times(Item(1)), "13:15:00-13:45:00");
  EXPECT_EQ(Item(1)->Color().name(), "#ccffff");
  EXPECT_EQ(Item(1)->CaptionText(), "13:15 - 13:45: ID 1");
  EXPECT_EQ(RowValue(1, "ArrivalTime"), "07.09.2016 13:15");
  EXPECT_FALSE(Item(2));  // taken out of the plan
  EXPECT_FALSE(Item(3));  // moved to another day
  ASSERT_TRUE(Item(40));  // dragged in from the waiting list
  // The added item goes to technician 12's column, on layer 1.
  EXPECT_EQ(Item(40)->ItemPos(), 1);
  EXPECT_EQ(Item(40)->Layer(), 1);
  // Replaying neither consumes nor prunes the list, and even the unreadable entry stays, so the
  // next reload applies all of them again.
  EXPECT_EQ(Form->TerminChanges.size(), 5);
}

TEST_F(CalendarView, RequestsCarryProjectTechnicianDateAndDays) {
  // Every navigation loads its request into WebBrowser1, so that URL shows what was asked.
  const auto Requested = [&] { return Form->WebBrowser1->url().toString(); };
  ShowWeek({});
  // In week mode Next steps seven days, and the month calendar follows. The request carries
  // project 2, technician 11 and the new date.
  Form->Planner1PlannerNext();
  EXPECT_EQ(DateToStr(Form->PEPDate), "14.09.2016");
  EXPECT_EQ(DateToStr(Form->MonthCalendar1->Date()), "14.09.2016");
  EXPECT_EQ(Requested(), "http://127.0.0.1:9/?routinglist26050&a&&&&&2&11&14.09.2016&0&0");
  // The fourth radio button sets the last field to 21, and checking CheckBox 5 appends one more
  // field.
  Form->RadioGroup3Items->button(3)->click();
  EXPECT_EQ(Requested(), "http://127.0.0.1:9/?routinglist26050&a&&&&&2&11&14.09.2016&0&21");
  Form->CheckBox[5]->click();
  EXPECT_EQ(Requested(), "http://127.0.0.1:9/?routinglist26050&a&&&&&2&11&14.09.2016&0&21&1");
  ShowDay({});
  // ShowDay resets the date to 07.09, so Prev asks for 06.09. The day page sends technician 0 and
  // keeps the appended field.
  Form->Planner1PlannerPrev();
  EXPECT_EQ(Requested(), "http://127.0.0.1:9/?routinglist26050&a&&&&&2&0&06.09.2016&0&0&1");
  // Index 3 of the technician combo holds the data "17", which replaces the 0 in the request.
  Form->ComboBox2->setCurrentIndex(3);
  Form->ComboBox1Change(Form->ComboBox2);
  EXPECT_EQ(Requested(), "http://127.0.0.1:9/?routinglist26050&a&&&&&2&17&06.09.2016&0&0&1");
  const QString Before = Requested();
  Form->MonthCalendar1DaySelect(Form->PEPDate);  // the same day asks nothing
  EXPECT_EQ(Requested(), Before);
}

TEST_F(CalendarView, SearchSelectsItemsWhoseTextHoldsTheWordInAnyCase) {
  ShowDay({{1, "11", "07.09.2016 08:00"},
           {2, "12", "07.09.2016 09:00"},
           {12, "17", "07.09.2016 10:00"}});
  // Matching ignores case and takes substrings, so "WEG 1" also finds "Weg 12" of order 12 but not
  // "Weg 2".
  Form->Edit1->setText("WEG 1");
  Form->SearchEntries();
  EXPECT_TRUE(Item(1)->Selected());
  EXPECT_TRUE(Item(12)->Selected());
  EXPECT_FALSE(Item(2)->Selected());
  EXPECT_EQ(Form->StatusText(1), QString::fromUtf8("2 Kalendereinträge gefunden"));
  // A hit enables SpeedButton 13 and logs SelectStation for order 12 with the host.
  EXPECT_TRUE(Form->SpeedButton[13]->isEnabled());
  EXPECT_TRUE(Host.Calls.Log.contains("SelectStation(12,0)"));
  // An empty search clears the selection and reports zero hits.
  Form->Edit1->clear();
  Form->SearchEntries();
  EXPECT_FALSE(Item(1)->Selected());
  EXPECT_EQ(Form->StatusText(1), QString::fromUtf8("0 Kalendereinträge gefunden"));
}

TEST_F(CalendarView, WaitingListItemsComeOnlyWhenTheListIsShown) {
  const QStringList WaitList{"Q6R1=30~Wartend 30~D~95444~Bayreuth~Weg 30~3600~~~~~~~~~Notiz~1~255",
                             "Q6R2=31~Wartend 31~D~95444~Bayreuth~Weg 31~~~~~~~~~~~0~"};
  // While CheckBox 5 is off and the list is hidden, no waiting item is built and the order's Route
  // keeps "-".
  ShowDay({}, WaitList);
  EXPECT_EQ(Form->PlannerWaitList1->Items().Count(), 0);
  EXPECT_EQ(RowValue(30, "Route"), "-");  // not even synchronised
  Form->CheckBox[5]->setChecked(true);
  Form->PlannerWaitList1->show();
  // With both set, the reload fills the list, selects its first item and sets order 30's Route to
  // "99".
  ShowDay({}, WaitList);
  ASSERT_EQ(Form->PlannerWaitList1->Items().Count(), 2);
  const TPlannerItem* First = Form->PlannerWaitList1->Items().Items(0);
  EXPECT_EQ(First->ID(), 30);
  EXPECT_EQ(First->CaptionText(), "ID: 30");
  EXPECT_EQ(First->Text(), (QStringList{"Wartend 30", "Notiz"}));
  EXPECT_EQ(First->Color().name(), "#ff0000");
  EXPECT_TRUE(Form->PlannerWaitList1->Selected(0));
  EXPECT_EQ(Form->PlannerWaitList1->Items().Items(1)->Color().name(), "#ff6699");
  EXPECT_EQ(RowValue(30, "Route"), "99");
}

TEST_F(CalendarView, HintsShowCaptionAndTextOfItemsAndHeaders) {
  ShowDay({{1, "11", "07.09.2016 08:00"}});
  QString Hint;
  // An item hint is its caption followed by each text line, joined by newlines.
  Form->Planner1->OnItemHint(Form->Planner1, Item(1), Hint);
  EXPECT_EQ(Hint, "08:00 - 08:30: ID 1\nKunde 1\nWeg 1");
  const struct {
    int Section;
    QString Hint;
  } Cases[] = {{0, QString::fromUtf8("Zeilenhöhe mit linker/rechter Maustaste ändern")},
               {2, "Monteur12 (Vorname)"}};
  for (const auto& Case : Cases) {
    // Section 0 gives the row-height instruction, and other sections repeat their column caption.
    Form->Planner1->OnHeaderHint(Form->Planner1, Case.Section, Hint);
    EXPECT_EQ(Hint, Case.Hint) << Case.Section;
  }
}

}  // namespace
