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

// Places the appointments of an optimised day route, stop by stop in the optimiser's order:
// each takes the time of day of its arrival, with a lunch break (BreakTime seconds, 0 for
// none) an arrival from the break until 23:00 an hour later; a stop the optimiser moved to a
// later day than the first stop follows the last placed appointment without a gap.
class TDayRoutePlacer {
 public:
  // FirstArrival is the first stop's arrival "dd.mm.yyyy hh:nn"; its date is the day of the
  // route (Today when it is not a date).
  TDayRoutePlacer(const QString& FirstArrival, int BreakTime, TDateTime Today);
  // The new start (time of day) of an appointment of Length days that starts at ItemStart and
  // whose stop arrives at ArrivalTime; an unreadable arrival keeps ItemStart.
  double Place(const QString& ArrivalTime, double ItemStart, double Length);
  // The end of the last placed appointment (time of day); whoever places more appointments
  // after it moves it on.
  TDateTime NextStart;

 private:
  TDateTime FDay;
  int FBreakTime = 0;
};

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
