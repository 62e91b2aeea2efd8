/*
 * Builds an iCalendar text. The calendar frame and each event's lines are collected first; then
 * every line is folded and ended with CR LF on its own. DTSTAMP is formatted once in UTC and
 * shared by all events.
 */
#include "workspace/icalendarfile.h"

#include <QStringList>

namespace {

constexpr int kMaxLineOctets = 75;

QString EscapedText(QString Text) {
  // Line breaks are unified first so that CR LF becomes one "\n" escape, not two.
  Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
  // Backslashes are doubled before the other escapes add theirs.
  Text.replace('\\', QLatin1String("\\\\"))
      .replace(';', QLatin1String("\\;"))
      .replace(',', QLatin1String("\\,"))
      .replace('\n', QLatin1String("\\n"));
  return Text;
}

QString LocalTime(const QDateTime& Moment) {
  return Moment.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// A content line folded into pieces of at most 75 octets; each continuation starts with a
// blank, which counts towards its 75.
QByteArray Folded(const QString& Line) {
  const QByteArray Octets = Line.toUtf8();
  QByteArray Result;
  int Start = 0;
  int Room = kMaxLineOctets;
  // Example: 100 octets become 75, then CR LF, a blank and the remaining 25. A further
  // continuation would get only 74 octets besides its blank.
  while (Octets.size() - Start > Room) {
    int End = Start + Room;
    // Continuation bytes of UTF-8 are 10xxxxxx; a cut goes before the character they belong to.
    while (End > Start && (static_cast<unsigned char>(Octets.at(End)) & 0xC0) == 0x80) --End;
    Result += Octets.mid(Start, End - Start) + "\r\n ";
    Start = End;
    Room = kMaxLineOctets - 1;
  }
  return Result + Octets.mid(Start) + "\r\n";
}

QStringList EventLines(const TCalendarEvent& Event, const QString& Stamp) {
  QStringList Lines{QStringLiteral("BEGIN:VEVENT"),
                    QStringLiteral("UID:") + EscapedText(Event.Uid),
                    QStringLiteral("DTSTAMP:") + Stamp,
                    QStringLiteral("DTSTART:") + LocalTime(Event.Start),
                    QStringLiteral("DTEND:") + LocalTime(Event.End),
                    QStringLiteral("SUMMARY:") + EscapedText(Event.Summary)};
  if (!Event.Location.isEmpty()) Lines << QStringLiteral("LOCATION:") + EscapedText(Event.Location);
  // Six decimals, latitude first, separated by a semicolon.
  if (Event.Geo)
    Lines << QStringLiteral("GEO:%1;%2")
                 .arg(Event.Geo->first, 0, 'f', 6)
                 .arg(Event.Geo->second, 0, 'f', 6);
  if (!Event.Description.isEmpty())
    Lines << QStringLiteral("DESCRIPTION:") + EscapedText(Event.Description);
  Lines << QStringLiteral("END:VEVENT");
  return Lines;
}

}  // namespace

QByteArray ICalendarFile(const QList<TCalendarEvent>& Events, const QDateTime& Stamp) {
  const QString StampText = Stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  QStringList Lines{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                    QStringLiteral("PRODID:-//ZEPRouting//Termine//DE"),
                    QStringLiteral("CALSCALE:GREGORIAN")};
  for (const TCalendarEvent& Event : Events) Lines << EventLines(Event, StampText);
  Lines << QStringLiteral("END:VCALENDAR");
  QByteArray File;
  for (const QString& Line : Lines) File += Folded(Line);
  return File;
}
