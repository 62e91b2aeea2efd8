/*
 * Builds the report of a planning run from route-table rows. ReportCondition gives the row
 * selection. BuildRouteReport derives one reported time per row: from Reihe in the single-step
 * report, otherwise from the arrival plus the wait, shifted past the lunch hour. It then files the
 * row as a posted line, an agreed-day conflict or an unreadable time. The helpers are plain string
 * and date transforms with no shared state.
 */
#include "workspace/routereport.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Arrivals at 23:00 or later are never shifted, so a shifted hour cannot become 24.
constexpr int LastShiftedHour = 23;

// Requires exactly "dd.MM.yyyy HH:mm" with hour 00–23 and minute 00–59; day and month are checked
// only for two digits. For example, "07.09.2016 24:00" fails.
bool IsPostableTime(const QString& Text) {
  static const QRegularExpression Pattern(
      QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} ([01]\\d|2[0-3]):[0-5]\\d$"));
  return Pattern.match(Text).hasMatch();
}

}  // namespace

// With RouteCondition "=2", the result is "Route=2", or "(Route=2) and (Reihe>10)" in the
// single-step report. RouteCondition must therefore continue the word "Route" as SQL.
QString ReportCondition(bool Single, const QString& RouteCondition) {
  const QString Condition = QStringLiteral("Route") + RouteCondition;
  return Single ? QStringLiteral("(%1) and (Reihe>10)").arg(Condition) : Condition;
}

// Reihe 12 gives 12 × 10 + 300 = 420 minutes, which is 07:00 when SDate0 is at midnight. Minutes
// is a qint64 so the multiplication by 60 into seconds cannot overflow int.
QString SingleStepArrival(TDateTime SDate0, int Reihe) {
  const qint64 Minutes = static_cast<qint64>(Reihe) * 10 + 300;
  return SDate0.ToQDateTime().addSecs(Minutes * 60).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// A wait of zero or less, or an arrival that does not parse, returns ArrivalTime untouched. Adding
// 59 seconds rounds the wait up to whole minutes. For example, 09:15 with a wait of 600 gives
// 09:25:59, shown as "09:25", and a wait of 30 gives 09:15:89, that is 09:16:29, shown as "09:16".
QString ServiceStart(const QString& ArrivalTime, int WaitTime) {
  const QString Format = QStringLiteral("dd.MM.yyyy HH:mm");
  const QDateTime Arrival = QDateTime::fromString(ArrivalTime, Format);
  if (WaitTime <= 0 || !Arrival.isValid()) return ArrivalTime;
  // The arrival has lost its seconds; the work never begins before the window opens.
  return Arrival.addSecs(WaitTime + 59).toString(Format);
}

// The hours are compared as zero-padded two-digit strings, so the lexical order equals the numeric
// order. Only the hour of BreakTime counts: 43200 or 45000 both give "12". With that, "12:30"
// becomes "13:30" and "22:10" becomes "23:10", while "11:59" and "23:05" stay as they are.
QString AfterLunchBreak(const QString& ArrivalTime, int BreakTime) {
  // The length check guarantees that mid(11, 2) yields a full two-character hour.
  if (BreakTime <= 0 || ArrivalTime.size() < 13) return ArrivalTime;
  const QString Hour = ArrivalTime.mid(11, 2);
  const QString LunchHour = QStringLiteral("%1").arg(BreakTime / 3600, 2, 10, QLatin1Char('0'));
  if (Hour < LunchHour || Hour >= QString::number(LastShiftedHour)) return ArrivalTime;
  bool IsNumber = false;
  // The toInt check rejects hour fields that passed the string comparison but are not digits.
  const int Value = Hour.toInt(&IsNumber);
  if (!IsNumber) return ArrivalTime;
  QString Shifted = ArrivalTime;
  return Shifted.replace(11, 2, QStringLiteral("%1").arg(Value + 1, 2, 10, QLatin1Char('0')));
}

bool MovesAgreedDay(const QString& Population, const QString& Reported) {
  return !Population.isEmpty() && Population.left(10) != Reported.left(10);
}

// Each row lands in exactly one of the three lists, in input order. Single-step lines carry the "
// (S)" suffix after the technician label.
TRouteReport BuildRouteReport(const QList<TReportRow>& Rows, const TReportSettings& Settings) {
  TRouteReport Report;
  const QString Suffix = Settings.Single ? QStringLiteral(" (S)") : QString();
  for (const TReportRow& Row : Rows) {
    // The customer is told when the work begins, not when the car may arrive and wait.
    const QString Time =
        Settings.Single
            ? SingleStepArrival(Settings.SDate0, Row.Reihe)
            : AfterLunchBreak(ServiceStart(Row.ArrivalTime, Row.WaitTime), Settings.BreakTime);
    // The day conflict is tested first, so a row that is both on another day and unreadable is
    // filed as a conflict.
    if (MovesAgreedDay(Row.Population, Time)) {
      Report.AgreedConflicts << Row;
    } else if (!IsPostableTime(Time)) {
      // One unreadable line would make the application refuse the whole report.
      Report.Unreadable << Row;
    } else {
      // Time "07.09.2016 09:25", order 4711 and a single-step report give "07.09.2016
      // 09:25|4711|07.09.2016 <DeviceBez> (S)|<DeviceId>". The multi-argument arg fills %3 to %6
      // in one pass, so a "%" inside DeviceBez is not substituted again.
      Report.Lines << QStringLiteral("%1|%2|%3 %4%5|%6")
                          .arg(Time)
                          .arg(Row.AuftragId)
                          .arg(Time.left(10), Settings.DeviceBez, Suffix, Settings.DeviceId);
    }
  }
  return Report;
}

// The warning names the order and its agreed time.
QString AgreedAppointmentWarning(const TReportRow& Row) {
  return QString::fromUtf8(
             "Der Auftrag %1 konnte nicht widerspruchsfrei zur vorliegenden Terminvereinbarung "
             "(%2) berechnet werden und wird nicht geändert. Bitte prüfen Sie diesen Auftrag "
             "gesondert!")
      .arg(Row.AuftragId)
      .arg(Row.Population);
}
