#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One appointment of an iCalendar file. Start and end are local times of the technician's
// day and are written without a time zone ("floating"), as the calendar shows them.
struct TCalendarEvent {
  QString Uid;
  QDateTime Start;
  QDateTime End;
  QString Summary;
  QString Description;
  QString Location;
  // Latitude and longitude in degrees.
  std::optional<std::pair<double, double>> Geo;
};

// An iCalendar file with one VEVENT per appointment: CR LF line ends, lines folded at 75
// octets (never inside a UTF-8 character), commas, semicolons, backslashes and line breaks
// of texts escaped. Stamp (UTC) becomes every event's DTSTAMP.
QByteArray ICalendarFile(const QList<TCalendarEvent>& Events, const QDateTime& Stamp);
