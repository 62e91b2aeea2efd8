/*
 * Implements the calendar rules on TDateTime values, whose whole part is the day number and whose
 * fraction is the time of day. The date helpers derive week columns from the Monday of PEPDate's
 * week. The warning helpers merge delivered and computed flags into bits 0–4, and the same bit
 * picks both a text line and a picture index. The change helpers keep one
 * "number=arrival|stay|technician" line per order and turn the list into posting text.
 */
#include "workspace/calendarrules.h"

#include <cmath>

#include "base/datetimetext.h"

namespace calendar {

namespace {

// floor drops the time of day, so two times on the same day compare equal.
double DayNumber(TDateTime Value) { return std::floor(Value.Value()); }

int IsoWeekday(TDateTime Date) { return Date.ToQDate().dayOfWeek(); }

const char* const WarningTexts[WarningBitCount] = {
    "Zeitfenster nicht eingehalten!", "Mehrere Aufträge am gleichen Ort!",
    "Terminfenster max. 1 Stunde!", "Terminanschreiben ist erfolgt!",
    "Terminabsprache ist erfolgt oder Rückruf erforderlich!"};

const QString BlockTitle = QStringLiteral("Weitere Informationen:");

int ParamNumber(const QStringList& Params, int Line, int Default) {
  return NumberOr(Params.value(Line), Default);
}

}  // namespace

std::optional<TOrderLook> OrderLook(int Type) {
  // Types not listed (5, 6, 7 and 9 or above) fall to the default green look on layer 4. Of those,
  // only 5, 6 and 9 are fixed in place.
  if (Type <= 0) return std::nullopt;
  switch (Type) {
    case 1:
      return TOrderLook{1, QColor(0xFF, 0x66, 0x99), false};
    case 2:
      return TOrderLook{2, QColor(0xFF, 0x66, 0x00), false};
    case 3:
    case 4:
      return TOrderLook{2, QColor(0xFF, 0xFF, 0x99), false};
    case 8:
      return TOrderLook{2, QColor(0xFF, 0xCC, 0x66), false};
    default:
      return TOrderLook{4, QColor(0x99, 0xFF, 0x99), Type == 5 || Type == 6 || Type == 9};
  }
}

int StatusFilterLayer(int Index) {
  // Index and layer order differ: index 2 gives layer 3 and index 3 gives layer 2, while index 0
  // gives layer 0.
  constexpr int Layers[] = {0, 1, 3, 2, 4, 16};
  return Index >= 0 && Index < 6 ? Layers[Index] : 0;
}

int DisplayOptionDays(int Index) {
  // Values count days beyond seven, like AdditionalWeekDays, and a week view gets 7 + value
  // columns. So -2 gives five columns and 21 gives 28.
  constexpr int Days[] = {0, -2, 7, 21};
  return Index >= 0 && Index < 4 ? Days[Index] : 0;
}

QColor ColorFromNumber(qint64 Number) {
  // Example: DefaultWaitListColor 10053375 is 0x9966FF, which gives red 0xFF, green 0x66 and blue
  // 0x99.
  return QColor(static_cast<int>(Number & 0xFF), static_cast<int>((Number >> 8) & 0xFF),
                static_cast<int>((Number >> 16) & 0xFF));
}

// Example: a Wednesday (weekday 3) at 14:00 gives its day number minus 2, the Monday at midnight.
TDateTime MondayOf(TDateTime Date) { return TDateTime(DayNumber(Date) - IsoWeekday(Date) + 1); }

int WeekdayIndex(TDateTime PEPDate, TDateTime Date) {
  // The result is negative for dates before that Monday and is not clamped; callers check the
  // range.
  return static_cast<int>(DayNumber(Date) - MondayOf(PEPDate).Value());
}

TDateTime ColumnDate(TDateTime PEPDate, int Column) { return MondayOf(PEPDate) + Column; }

bool IsWeekendColumn(int Column) {
  // Column 0 is Monday. Column 5 gives 6 (Saturday) and column 6 gives 0 (Sunday), and the pattern
  // repeats every seven columns.
  const int Rest = (Column + 1) % 7;
  return Rest == 6 || Rest == 0;
}

TDateTime FirstKalDate(TDateTime PEPDate) {
  // Renumbers ISO weekdays (Monday 1 to Sunday 7) as Sunday 1 to Saturday 7. Example: a Wednesday
  // is ISO 3, which becomes 4, so the result is its day minus 3, the preceding Sunday.
  const int SundayFirst = IsoWeekday(PEPDate) % 7 + 1;
  return TDateTime(DayNumber(PEPDate) - SundayFirst + 1);
}

QList<std::pair<TDateTime, TDateTime>> SplitIntoDays(TDateTime Start, TDateTime End, bool WeekMode,
                                                     TDateTime LastDay) {
  QList<std::pair<TDateTime, TDateTime>> Segments;
  TDateTime From = Start;
  while (true) {
    const double Day = DayNumber(From);
    const bool LastSegment = Day == DayNumber(End);
    // A segment that is not the last ends at its day + 0.99 (about 23:45), not at midnight.
    Segments.append({From, LastSegment ? End : TDateTime(Day + 0.99)});
    // Outside week mode only the first segment is made, even when the appointment spans several
    // days.
    if (!WeekMode || LastSegment) break;
    const TDateTime Next(Day + 1);
    // An appointment ending exactly at midnight gets no empty segment on End's day. No segment
    // starts after LastDay.
    if (DayNumber(Next) > DayNumber(End) || Next == End || DayNumber(Next) > DayNumber(LastDay))
      break;
    From = Next;
  }
  return Segments;
}

QString FormatItemCaption(int ID, TDateTime Start, TDateTime End) {
  return QStringLiteral("%1 - %2: ID %3")
      .arg(FormatDateTime("hh:nn", Start), FormatDateTime("hh:nn", End))
      .arg(ID);
}

QString ArrivalText(TDateTime When) { return FormatDateTime("dd.mm.yyyy hh:nn", When); }

int EvaluateWarnings(int Delivered, int StartSeconds, const QStringList& Params) {
  int Flags = Delivered;
  // With two values or fewer, neither a window nor a group size is known, so only the delivered
  // flags count.
  if (Params.size() <= 2) return Flags;
  const int WindowStart = ParamNumber(Params, 0, DefaultWindowStart);
  const int WindowEnd = ParamNumber(Params, 1, DefaultWindowEnd);
  // Bit 0 is set for a start outside the window. Without values, the window is 27000–72000 s, that
  // is 7:30 to 20:00.
  if (StartSeconds < WindowStart || StartSeconds > WindowEnd) Flags |= 1;
  // Bit 2 is set for a window of an hour or less, and bit 1 for a same-place group larger than
  // one. Bits 3 and 4 only ever come from the delivered flags.
  if (WindowEnd - WindowStart <= 3600) Flags |= 4;
  if (ParamNumber(Params, 2, 1) > 1) Flags |= 2;
  return Flags;
}

QStringList WithWarningBlock(QStringList Text, int Flags) {
  const int Title = Text.indexOf(BlockTitle);
  if (Title >= 0) {
    // A blank line just before the title belongs to the block. Everything from there to the end is
    // removed, so the block must stay last in the text.
    const int From = Title > 0 && Text.at(Title - 1).isEmpty() ? Title - 1 : Title;
    Text.erase(Text.begin() + From, Text.end());
  }
  // Zero or negative flags leave the text without a block.
  if (Flags <= 0) return Text;
  Text << QString() << BlockTitle;
  for (int Bit = 0; Bit < WarningBitCount; ++Bit)
    if (Flags & (1 << Bit))
      Text << QStringLiteral("- %1").arg(QString::fromUtf8(WarningTexts[Bit]));
  return Text;
}

QList<int> WarningImages(int Flags, int ImageCount) {
  QList<int> Images;
  // Bit n maps to image n. Bits beyond the image count are dropped rather than pointing past the
  // list.
  for (int Bit = 0; Bit < std::min(WarningBitCount, ImageCount); ++Bit)
    if (Flags & (1 << Bit)) Images << Bit;
  return Images;
}

QString TTerminChange::Line() const {
  return QStringLiteral("%1=%2|%3|%4").arg(Number).arg(Arrival).arg(Stay).arg(Technician);
}

std::optional<TTerminChange> TTerminChange::Parse(const QString& Line) {
  const int Equals = Line.indexOf('=');
  if (Equals < 0) return std::nullopt;
  // A valid line needs an "=" and at least three "|" parts after it; extra parts are ignored.
  const QStringList Rest = Line.mid(Equals + 1).split('|');
  if (Rest.size() < 3) return std::nullopt;
  bool Ok = false;
  TTerminChange Change;
  Change.Number = Line.left(Equals).trimmed().toInt(&Ok);
  if (!Ok || Change.Number <= 0) return std::nullopt;
  Change.Arrival = Rest.at(0);
  // An unreadable stay falls back to 1800 seconds instead of rejecting the line.
  Change.Stay = ReadStay(Rest.at(1)).value_or(DefaultStay);
  Change.Technician = Rest.at(2);
  return Change;
}

void RecordChange(QStringList& Changes, const TTerminChange& Change) {
  // Matching "number=" rather than the number alone keeps order 12 from replacing the line of
  // order 123.
  const QString Name = QString::number(Change.Number) + '=';
  for (QString& Line : Changes)
    if (Line.startsWith(Name)) {
      Line = Change.Line();
      return;
    }
  Changes << Change.Line();
}

QString PostingText(const QStringList& Changes) {
  QString Text;
  // Line is a copy, so Changes itself keeps its "=". Example: "12=a|1800|7" is posted as
  // "12|a|1800|7". Every line, the last included, ends with CRLF.
  for (QString Line : Changes) Text += Line.replace('=', '|') + QStringLiteral("\r\n");
  return Text;
}

int NumberOr(const QString& Text, int Default) {
  bool Ok = false;
  const int Value = Text.trimmed().toInt(&Ok);
  return Ok ? Value : Default;
}

std::optional<int> ReadStay(const QString& Text) {
  bool Ok = false;
  const int Seconds = Text.trimmed().toInt(&Ok);
  if (!Ok || Seconds < 0 || Seconds > 86400) return std::nullopt;
  return Seconds;
}

// Eight hours is a third of a day, so 300 per day makes eight hours 100.
int CompletionValue(double Days) { return static_cast<int>(Days * 300); }

QString HoursText(double Days) {
  // Rounds to the nearest minute. Example: 1.25 days is 1800 minutes, which gives "30:00".
  const int Minutes = static_cast<int>(std::lround(Days * MinsPerDay));
  return QStringLiteral("%1:%2")
      .arg(Minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace calendar
