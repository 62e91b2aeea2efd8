#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "base/datetime.h"

// The calendar's rules that need no window: how a delivered order looks, which column a date
// falls into, how an appointment is cut into days, the warnings of an order and the line
// format of the unsaved appointment changes.
namespace calendar {

inline constexpr int DefaultStay = 1800;
inline constexpr int DefaultWindowStart = 27000;
inline constexpr int DefaultWindowEnd = 72000;
inline const QColor ChangedColor{0xCC, 0xFF, 0xFF};
inline const QColor AbsenceColor{0x00, 0xCC, 0xFF};
inline const QColor FixedAppointmentColor{0x99, 0xCC, 0xFF};
inline const QColor ConflictColor{0xFF, 0x66, 0xFF};
inline constexpr qint64 DefaultWaitListColor = 10053375;

// Layer, colour and whether the item may be moved, for an order of Type; none for a type of
// 0 or below (no item).
struct TOrderLook {
  int Layer = 0;
  QColor Color;
  bool FixedPos = false;
};
std::optional<TOrderLook> OrderLook(int Type);

// Grid layer of the status filter item Index ("Alles", "Geplant", "Offen", "Geladen",
// "Abgeschlossen", "Terminprüfung"), and the day count of display option Index ("Standard",
// "5 Tage", "2 Wochen", "4 Wochen"); 0 outside.
int StatusFilterLayer(int Index);
int DisplayOptionDays(int Index);

// A colour number of the web application: lowest byte red, then green, then blue.
QColor ColorFromNumber(qint64 Number);

// Monday of the week of Date (Monday is weekday 1, Sunday 7).
TDateTime MondayOf(TDateTime Date);
// Whole days from the Monday of PEPDate's week to the day of Date (0 for that Monday).
int WeekdayIndex(TDateTime PEPDate, TDateTime Date);
// The date of column Column of a week view of PEPDate.
TDateTime ColumnDate(TDateTime PEPDate, int Column);
// Saturdays and Sundays of a week view: 1-based columns 6, 7, 13, 14, …
bool IsWeekendColumn(int Column);
// PEPDate − weekday number + 1 with the weekday numbered 1 for Sunday to 7 for Saturday (the
// Sunday of its week): the first calendar day of a first synchronisation.
TDateTime FirstKalDate(TDateTime PEPDate);

// An appointment from Start to End cut into day segments: each ends at End on End's day, else
// at its day + 0.99; in week mode the next one starts at the following midnight. Segments after
// LastDay (a day number) are not made, so that a long absence costs no more than the view.
QList<std::pair<TDateTime, TDateTime>> SplitIntoDays(TDateTime Start, TDateTime End, bool WeekMode,
                                                     TDateTime LastDay);

// "hh:nn - hh:nn: ID n".
QString FormatItemCaption(int ID, TDateTime Start, TDateTime End);
// "dd.mm.yyyy hh:nn"; midnight keeps its time 00:00.
QString ArrivalText(TDateTime When);

// Adds the computed warnings to the delivered ones. Params are the order's route-table values
// (time window start, end, same-place group size, arrival, stay); with two lines or fewer
// nothing is computed. StartSeconds is the item's start as seconds of the day.
int EvaluateWarnings(int Delivered, int StartSeconds, const QStringList& Params);
// Text without its old warning block, and with a new one for Flags (none for 0).
QStringList WithWarningBlock(QStringList Text, int Flags);
// Image indices of the set bits, for as many bits as there are images.
QList<int> WarningImages(int Flags, int ImageCount);
inline constexpr int WarningBitCount = 5;

// One unsaved appointment change, "number=arrival|stay|technician".
struct TTerminChange {
  int Number = 0;
  QString Arrival;  // empty when the order was taken out of the plan
  int Stay = DefaultStay;
  QString Technician;  // "0" when taken out

  QString Line() const;
  // None for a line with fewer than four parts or a number not above 0.
  static std::optional<TTerminChange> Parse(const QString& Line);
};
// Replaces the line of the same order or appends it.
void RecordChange(QStringList& Changes, const TTerminChange& Change);
// The text posted through the posting form: every "=" written as "|", one line each.
QString PostingText(const QStringList& Changes);

// Text as a whole number, Default when it is none.
int NumberOr(const QString& Text, int Default);

// A stay time as delivered: seconds from 0 to a day; anything else is none.
std::optional<int> ReadStay(const QString& Text);

// Footer completion value of a column that needs Days of work: 100 is eight hours.
int CompletionValue(double Days);
// Days as "hh:nn" (hours beyond a day keep counting).
QString HoursText(double Days);

}  // namespace calendar
