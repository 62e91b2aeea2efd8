// The calendar's window-free rules: item looks, columns of dates, cutting appointments into
// days, warnings, the change lines and the utilisation figures.
#include "workspace/calendarrules.h"

#include <gtest/gtest.h>

#include "base/datetimetext.h"
#include "base/tests/printers.h"

namespace {

// A text that does not parse fails the current test but still returns a default-constructed value,
// so the case runs on.
TDateTime At(const char* Text) {
  TDateTime Value;
  EXPECT_TRUE(TryStrToDateTime(QString::fromLatin1(Text), Value)) << Text;
  return Value;
}

// Seconds are included so that segment ends such as 23:45:36 compare exactly.
QString Text(TDateTime Value) { return FormatDateTime("dd.mm.yyyy hh:nn:ss", Value); }

// Types 3 and 4 share a colour. Every layer-4 type shares one green, but only 5, 6 and 9 are fixed
// in position. Type 0 and negative types give no look.
TEST(CalendarRules, OrderTypesGiveLayerColourAndMobility) {
  const struct {
    int Type;
    int Layer;
    const char* Colour;
    bool FixedPos;
  } Cases[] = {{1, 1, "#ff6699", false}, {2, 2, "#ff6600", false}, {3, 2, "#ffff99", false},
               {4, 2, "#ffff99", false}, {8, 2, "#ffcc66", false}, {5, 4, "#99ff99", true},
               {6, 4, "#99ff99", true},  {9, 4, "#99ff99", true},  {7, 4, "#99ff99", false},
               {12, 4, "#99ff99", false}};
  for (const auto& Case : Cases) {
    const auto Look = calendar::OrderLook(Case.Type);
    ASSERT_TRUE(Look) << Case.Type;
    EXPECT_EQ(Look->Layer, Case.Layer) << Case.Type;
    EXPECT_EQ(Look->Color.name(), Case.Colour) << Case.Type;
    EXPECT_EQ(Look->FixedPos, Case.FixedPos) << Case.Type;
  }
  EXPECT_FALSE(calendar::OrderLook(0));
  EXPECT_FALSE(calendar::OrderLook(-3));
}

// Red is the lowest byte and blue the highest, so 0xFF0000 gives blue.
TEST(CalendarRules, ColourNumbersAreRedInTheLowestByte) {
  EXPECT_EQ(calendar::ColorFromNumber(calendar::DefaultWaitListColor).name(), "#ff6699");
  EXPECT_EQ(calendar::ColorFromNumber(0xFF0000).name(), "#0000ff");
}

// Indices count days from the Monday of the reference date's week, without clamping: the next
// Monday gives 7 and the Sunday before gives -1.
TEST(CalendarRules, WeekColumnsStartOnMondayOfTheShownWeek) {
  const TDateTime Wednesday = At("07.09.2016");
  const struct {
    const char* Date;
    int Index;
  } Cases[] = {{"05.09.2016 08:00", 0},
               {"07.09.2016 23:59", 2},
               {"11.09.2016", 6},
               {"12.09.2016 00:00", 7},
               {"04.09.2016 12:00", -1}};
  for (const auto& Case : Cases)
    EXPECT_EQ(calendar::WeekdayIndex(Wednesday, At(Case.Date)), Case.Index) << Case.Date;
  // A Sunday belongs to the week that ends on it, so 11.09 maps back to Monday 05.09. Column 9 is
  // 05.09 plus nine days.
  EXPECT_EQ(DateToStr(calendar::MondayOf(At("11.09.2016"))), "05.09.2016");
  EXPECT_EQ(DateToStr(calendar::ColumnDate(Wednesday, 9)), "14.09.2016");
  // Sunday-first numbering: the first calendar day is the Sunday the week hangs on.
  EXPECT_EQ(DateToStr(calendar::FirstKalDate(Wednesday)), "04.09.2016");
  // A Sunday is its own first calendar day, whereas MondayOf looks back six days from it.
  EXPECT_EQ(DateToStr(calendar::FirstKalDate(At("11.09.2016"))), "11.09.2016");
  QList<int> Weekend;
  // Weekend columns repeat every seven: 5 and 6, then 12 and 13, counting from zero. The list
  // stores them one-based.
  for (int Column = 0; Column < 14; ++Column)
    if (calendar::IsWeekendColumn(Column)) Weekend << Column + 1;
  EXPECT_EQ(Weekend, (QList<int>{6, 7, 13, 14}));
}

// Each day's piece ends at 23:45:36 and the next day's piece starts at midnight. Day mode keeps
// only the first piece, and LastDay bounds how many days are produced.
TEST(CalendarRules, AppointmentsAreCutIntoDays) {
  const struct {
    const char* Start;
    const char* End;
    bool WeekMode;
    const char* LastDay;
    QStringList Segments;
  } Cases[] = {
      {"07.09.2016 14:00",
       "09.09.2016 10:00",
       true,
       "11.09.2016",
       {"07.09.2016 14:00:00-07.09.2016 23:45:36", "08.09.2016 00:00:00-08.09.2016 23:45:36",
        "09.09.2016 00:00:00-09.09.2016 10:00:00"}},
      {"07.09.2016 14:00",
       "09.09.2016 10:00",
       false,
       "11.09.2016",
       {"07.09.2016 14:00:00-07.09.2016 23:45:36"}},
      // Ending exactly at midnight after its day: nothing on the end day.
      {"07.09.2016 14:00",
       "08.09.2016 00:00",
       true,
       "11.09.2016",
       {"07.09.2016 14:00:00-07.09.2016 23:45:36"}},
      {"07.09.2016 08:00",
       "07.09.2016 09:30",
       true,
       "11.09.2016",
       {"07.09.2016 08:00:00-07.09.2016 09:30:00"}},
      // A year-long absence costs no more days than the view shows.
      {"01.01.2016 00:00",
       "31.12.2016 00:00",
       true,
       "02.01.2016",
       {"01.01.2016 00:00:00-01.01.2016 23:45:36", "02.01.2016 00:00:00-02.01.2016 23:45:36"}},
  };
  for (const auto& Case : Cases) {
    QStringList Segments;
    for (const auto& [From, To] :
         calendar::SplitIntoDays(At(Case.Start), At(Case.End), Case.WeekMode, At(Case.LastDay)))
      Segments << Text(From) + "-" + Text(To);
    EXPECT_EQ(Segments, Case.Segments) << Case.Start << " " << Case.End;
  }
}

// The caption is start time, end time and then the order number.
TEST(CalendarRules, CaptionsAndArrivalTexts) {
  EXPECT_EQ(calendar::FormatItemCaption(4711, At("07.09.2016 09:15"), At("07.09.2016 09:45")),
            "09:15 - 09:45: ID 4711");
  EXPECT_EQ(calendar::ArrivalText(At("07.09.2016 09:15")), "07.09.2016 09:15");
  // Midnight keeps its time, so the web application always gets a whole arrival.
  EXPECT_EQ(calendar::ArrivalText(At("08.09.2016")), "08.09.2016 00:00");
}

// The first two params are the window in seconds of the day, so 28800 to 32400 is 08:00 to 09:00.
// A start outside the window adds bit 1, this one-hour window adds bit 4 whatever the start, and a
// third param of 3 adds bit 2.
TEST(CalendarRules, WarningsAddComputedToDeliveredFlags) {
  const QStringList Window8To9{"28800", "32400", "1", "", "1800"};
  const struct {
    int Delivered;
    int Start;
    QStringList Params;
    int Flags;
  } Cases[] = {
      {0, 27000, Window8To9, 1 + 4},               // 07:30 before the window of one hour
      {0, 30000, Window8To9, 4},                   // inside
      {0, 32401, Window8To9, 1 + 4},               // after it
      {8, 30000, {"27000", "72000", "3"}, 8 + 2},  // same-place group of three
      {16, 30000, {"", "", ""}, 16},               // defaults 07:30 to 20:00
      {1, 30000, Window8To9, 1 + 4},               // a delivered bit is not counted twice
      {8, 10, {"28800", "32400"}, 8},              // no row: nothing computed
  };
  // Computed bits are ORed into the delivered ones, so delivered 1 with computed 1 + 4 gives 5,
  // not 6.
  for (const auto& Case : Cases)
    EXPECT_EQ(calendar::EvaluateWarnings(Case.Delivered, Case.Start, Case.Params), Case.Flags)
        << Case.Delivered << " " << Case.Start;
}

// The block is a blank line, a heading and one line per set bit. Applying it again replaces the
// old block, with other bits or the same ones, and bits 0 remove it instead of adding another.
TEST(CalendarRules, TheWarningBlockIsReplacedNotRepeated) {
  const QStringList Text{"Kunde Meier", "Hauptstr. 1"};
  const QStringList Once = calendar::WithWarningBlock(Text, 5);
  EXPECT_EQ(Once, (QStringList{"Kunde Meier", "Hauptstr. 1", "",
                               "Weitere Informationen:", "- Zeitfenster nicht eingehalten!",
                               "- Terminfenster max. 1 Stunde!"}));
  EXPECT_EQ(calendar::WithWarningBlock(Once, 5), Once);
  EXPECT_EQ(calendar::WithWarningBlock(Once, 24).mid(2),
            (QStringList{"", "Weitere Informationen:", "- Terminanschreiben ist erfolgt!",
                         QString::fromUtf8("- Terminabsprache ist erfolgt oder Rückruf "
                                           "erforderlich!")}));
  EXPECT_EQ(calendar::WithWarningBlock(Once, 0), Text);
  // Image indices follow the low bits. Flags 5 sets bits 1 and 4 and gives images 0 and 2. Flags
  // 31 gives 0, 1 and 2, with no image for bits 8 and 16.
  EXPECT_EQ(calendar::WarningImages(5, 5), (QList<int>{0, 2}));
  EXPECT_EQ(calendar::WarningImages(31, 3), (QList<int>{0, 1, 2}));
}

// A change for an order already recorded replaces its line in place, so 4711 stays first with the
// later date. Posting turns each = into a bar and ends every line with CRLF.
TEST(CalendarRules, ChangeLinesReplaceTheirOrderAndPostWithBars) {
  QStringList Changes;
  calendar::RecordChange(Changes, {4711, "07.09.2016 09:15", 1800, "17"});
  calendar::RecordChange(Changes, {12, "", 3600, "0"});
  calendar::RecordChange(Changes, {4711, "08.09.2016 10:00", 1800, "17"});
  EXPECT_EQ(Changes, (QStringList{"4711=08.09.2016 10:00|1800|17", "12=|3600|0"}));
  EXPECT_EQ(calendar::PostingText(Changes), "4711|08.09.2016 10:00|1800|17\r\n12||3600|0\r\n");
  const auto Parsed = calendar::TTerminChange::Parse("4711=07.09.2016 09:15|1800|17");
  ASSERT_TRUE(Parsed);
  EXPECT_EQ(Parsed->Line(), "4711=07.09.2016 09:15|1800|17");
  // Refused: a line missing a field, order number 0, a non-numeric number and a line without =.
  for (const char* Bad : {"4711=07.09.2016 09:15|1800", "0=|1800|0", "x=|1800|0", "4711"})
    EXPECT_FALSE(calendar::TTerminChange::Parse(Bad)) << Bad;
}

// 1800 and 0 are read. -60, 86401 (one second over a day), a twelve-digit number, a letter and
// empty text give no value.
TEST(CalendarRules, StayTimesOutsideADayAreRefused) {
  EXPECT_EQ(calendar::ReadStay("1800"), 1800);
  EXPECT_EQ(calendar::ReadStay("0"), 0);
  for (const char* Bad : {"-60", "86401", "999999999999", "x", ""})
    EXPECT_FALSE(calendar::ReadStay(Bad)) << Bad;
}

// Seven hours of a day, 7/24, is 87.5 percent of eight hours and comes back as 87, not 88.
// HoursText keeps counting past 24, so 26.5 hours gives 26:30.
TEST(CalendarRules, CompletionIsAPercentOfEightHours) {
  EXPECT_EQ(calendar::CompletionValue(7.0 / 24), 87);
  EXPECT_EQ(calendar::CompletionValue(8.0 / 24), 100);
  EXPECT_EQ(calendar::CompletionValue(0), 0);
  EXPECT_EQ(calendar::HoursText(7.0 / 24), "07:00");
  EXPECT_EQ(calendar::HoursText(26.5 / 24), "26:30");
}

}  // namespace
