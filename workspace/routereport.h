#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "base/datetime.h"

// The report of a planning run: one line per planned order for the application's "Form1",
// "arrival|order|date and technician label|technician".

// A route-table row as the report reads it.
struct TReportRow {
  int AuftragId = 0;
  QString ArrivalTime;  // dd.mm.yyyy hh:nn on the day model (lunch hour removed)
  int Reihe = 0;
  QString Population;  // the arrival agreed before the run, if any
  int WaitTime = 0;    // seconds from the arrival until the order's window opens
};

struct TReportSettings {
  bool Single = false;  // the single-step report: times from the address order
  TDateTime SDate0;
  int BreakTime = 0;  // lunch start in seconds of the day, 0 without lunch
  QString DeviceBez;
  QString DeviceId;
};

struct TRouteReport {
  QStringList Lines;
  QList<TReportRow> AgreedConflicts;  // left out: planned on another day than agreed
  QList<TReportRow> Unreadable;       // left out: no arrival time that could be posted
};

// The route-table condition of a report: "Route" + RouteCondition, limited to the rows of the
// address order (Reihe above 10) in the single-step report.
QString ReportCondition(bool Single, const QString& RouteCondition);
// The single-step arrival: Reihe × 10 + 300 minutes after the period's start.
QString SingleStepArrival(TDateTime SDate0, int Reihe);
// When the work at the order begins: the arrival plus the wait for its window to open.
QString ServiceStart(const QString& ArrivalTime, int WaitTime);
// Puts the removed lunch hour back: an arrival from the lunch hour on (and before 23:00) is
// one hour later.
QString AfterLunchBreak(const QString& ArrivalTime, int BreakTime);
// Whether the reported time lies on another day than the agreed one.
bool MovesAgreedDay(const QString& Population, const QString& Reported);
TRouteReport BuildRouteReport(const QList<TReportRow>& Rows, const TReportSettings& Settings);
QString AgreedAppointmentWarning(const TReportRow& Row);
