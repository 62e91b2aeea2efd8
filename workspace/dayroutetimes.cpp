/*
 * Turns a day route's appointments and the optimiser's arrival texts into times: the working
 * window, each appointment's placed start and the wait bars of a check. Times of day are day
 * fractions and become whole seconds where limits are compared. Arrival texts are read by
 * position: the date is the first ten characters and the clock is the five after the blank.
 * TDayRoutePlacer carries the route's day and the end of the last placed appointment from one
 * Place call to the next.
 */
#include "workspace/dayroutetimes.h"

#include <algorithm>
#include <cmath>

#include "base/datetimetext.h"

namespace {

constexpr int LatestDayEnd = 64800;  // 18:00: all appointments of a day should fit before
constexpr int LunchEnds = 23 * 3600;
constexpr int ShortRouteTens = 180;
constexpr int TownProfileBelowMetres = 1500;
constexpr int TownProfile = 9;
constexpr int MinimumWaitSeconds = 900;

// The small addend keeps a fraction just below a whole second from rounding down, so 0.5 days
// gives 43200 and not 43199.
int WholeSeconds(double Days) { return static_cast<int>(std::floor(Days * SecsPerDay + 1e-6)); }

// The "hh:nn" of an arrival text as a time of day, or Fallback.
double ArrivalClock(const QString& ArrivalTime, double Fallback) {
  TDateTime Clock;
  if (!TryStrToTime(ArrivalTime.mid(11, 5), Clock)) return Fallback;
  return Clock.Value();
}

QString ClockText(double TimeOfDay) { return FormatDateTime("hh:nn", TDateTime(TimeOfDay)); }

}  // namespace

// Example: items at 08:00–09:00 and 16:00–17:30 give Earliest 28800 and Busy 9000. Then 64800 −
// 9000 = 55800 (15:30), which is later, so 28800 wins. An empty list gives LatestDayEnd.
int DayRouteWindowStart(const QList<TDayRouteItem>& Items) {
  int Earliest = SecsPerDay;
  int Busy = 0;
  for (const TDayRouteItem& Item : Items) {
    Earliest = std::min(Earliest, WholeSeconds(Item.Start));
    Busy += WholeSeconds(Item.End - Item.Start);
  }
  return std::min({SecsPerDay, Earliest, LatestDayEnd - Busy});
}

TDateTime ArrivalDate(const QString& ArrivalTime, TDateTime Fallback) {
  TDateTime Date;
  if (!TryStrToDate(ArrivalTime.left(10), Date)) return Fallback;
  return Date;
}

TDayRoutePlacer::TDayRoutePlacer(const QString& FirstArrival, int BreakTime, TDateTime Today)
    : FDay(ArrivalDate(FirstArrival, Today)), FBreakTime(BreakTime) {}

double TDayRoutePlacer::Place(const QString& ArrivalTime, double ItemStart, double Length) {
  double Start = NextStart.Value();
  // For an arrival on the route's day, the start is its clock, an hour later from the break until
  // LunchEnds. For example, break 43200 and arrival 12:30 (45000 s) give 13:30. An arrival on any
  // other day chains onto NextStart.
  if (std::round(ArrivalDate(ArrivalTime, FDay) - FDay) == 0) {
    Start = ArrivalClock(ArrivalTime, ItemStart);
    const int Seconds = WholeSeconds(Start);
    if (FBreakTime > 0 && Seconds >= FBreakTime && Seconds < LunchEnds) Start += 1.0 / HoursPerDay;
  }
  NextStart = TDateTime(Start + Length);
  return Start;
}

bool IsShortDayRoute(int DurationTens) { return DurationTens < ShortRouteTens; }

int ShortDayRouteProfile(int DistanceMetres) {
  return DistanceMetres < TownProfileBelowMetres ? TownProfile : 0;
}

bool ShowsWaitingTime(int WaitSeconds) { return WaitSeconds > MinimumWaitSeconds; }

TWaitingTime WaitingTimeBefore(double ItemStart, int WaitSeconds) {
  TWaitingTime Wait;
  // Example: a start at 09:00 (0.375) and 1800 s give 08:30, so the text reads "Wartezeit 08:30 -
  // 09:00".
  Wait.End = ItemStart;
  // A wait cannot reach back before midnight of the appointment's day.
  Wait.Start = std::max(0.0, ItemStart - static_cast<double>(WaitSeconds) / SecsPerDay);
  Wait.Text = QStringLiteral("Wartezeit %1 - %2").arg(ClockText(Wait.Start), ClockText(Wait.End));
  return Wait;
}
