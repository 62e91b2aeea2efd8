#pragma once

#include <QList>
#include <QString>

#include "base/datetime.h"

// The times of one calendar day route: what its working window is, where the optimiser's
// arrivals put the appointments, and which waits a check reveals. Plain arithmetic on day
// fractions and seconds, so that the calendar only moves items.

// One appointment of the column: start and end as times of day (day fractions).
struct TDayRouteItem {
  double Start = 0;
  double End = 0;
};

// The start of the column's working window in seconds: the earliest appointment, but early
// enough that all appointments fit before 18:00, and never after midnight.
int DayRouteWindowStart(const QList<TDayRouteItem>& Items);

// One optimised station of a day route as the optimiser left it.
struct TDayRouteStop {
  QString ArrivalTime;  // "dd.mm.yyyy hh:nn"
  bool HasItem = false;
  double ItemStart = 0;   // the item's start as a time of day (day fraction)
  double ItemLength = 0;  // its length in days
};

// Where each stop's appointment goes: its new start as a time of day (day fraction), or
// a negative value for a stop without an appointment. Stops the optimiser moved to a later
// day follow the last appointment of the day without a gap; with a lunch break (BreakTime
// seconds, 0 for none) an arrival from the break until 23:00 is an hour later.
// NextStart is the time after the last placed appointment.
struct TDayRouteTimes {
  QList<double> Starts;
  double NextStart = 0;
};
TDayRouteTimes PlaceDayRouteStops(const QList<TDayRouteStop>& Stops, int BreakTime,
                                  TDateTime Today);

// The date part of an arrival text, or Fallback when it is not a date.
TDateTime ArrivalDate(const QString& ArrivalTime, TDateTime Fallback);

// A driving time under half an hour makes a short day route, which is optimised a second
// time with the town profile (9) below 1.5 km, else the standard profile (0).
bool IsShortDayRoute(int DurationTens);
int ShortDayRouteProfile(int DistanceMetres);

// Waiting before an appointment that the check makes visible: only waits over 15 minutes.
struct TWaitingTime {
  double Start = 0;  // time of day (day fraction)
  double End = 0;
  QString Text;  // "Wartezeit hh:nn - hh:nn"
};
bool ShowsWaitingTime(int WaitSeconds);
TWaitingTime WaitingTimeBefore(double ItemStart, int WaitSeconds);
