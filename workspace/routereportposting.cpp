// The planned arrivals of a run go to the web application through "Form1" of the posting page.
#include "planning/mapserverdata.h"
#include "sql/sqlfields.h"
#include "workspace/routereport.h"
#include "workspace/zeproutingform.h"

namespace {

// In this WorkflowId the report is posted with mode 3, and the result site is not opened
// afterwards.
constexpr int StepwiseWorkflow = 4;

// The field numbers 1 to 5 follow the select list in order, and rows come sorted by Route,
// ArrivalTime and Reihe. A failed select returns no rows, so an empty report is posted.
QList<TReportRow> ReadReportRows(TMapServerData& Data, const QString& Condition) {
  QList<TReportRow> Rows;
  if (!Data.SelectDBData(QStringLiteral("AuftragId,ArrivalTime,Reihe,POPULATION,WaitTime"),
                         Condition, QStringLiteral("Route,ArrivalTime,Reihe")))
    return Rows;
  const int Count = SQLRecordCount(Data.Q);
  // Recordset rows are numbered from 1.
  for (int Row = 1; Row <= Count; ++Row)
    Rows << TReportRow{SQLFieldInteger(Data.Q, Row, 1), SQLFieldString(Data.Q, Row, 2),
                       SQLFieldInteger(Data.Q, Row, 3), SQLFieldString(Data.Q, Row, 4),
                       SQLFieldInteger(Data.Q, Row, 5)};
  return Rows;
}

// All unreadable orders go into one message, their IDs joined with commas, instead of one box per
// row.
QString UnreadableArrivalsText(const QList<TReportRow>& Rows) {
  QStringList Numbers;
  for (const TReportRow& Row : Rows) Numbers << QString::number(Row.AuftragId);
  return QString::fromUtf8(
             "Für die Aufträge %1 ergab die Planung keine gültige Ankunftszeit; "
             "sie werden nicht gemeldet.")
      .arg(Numbers.join(QStringLiteral(", ")));
}

}  // namespace

// Warnings are shown before the report is posted: one box per agreed-day conflict and one box for
// all unreadable rows. The posted lines hold only the rows that passed both checks.
void TZEPRoutingForm::ReportRoutes(bool Single, const QString& RouteCondition) {
  TMapServerData& Data = *MapServerData;
  const TReportSettings Settings{Single, Data.SDate0, Data.BreakTime, Data.DeviceBez,
                                 Data.DeviceId};
  const TRouteReport Report =
      BuildRouteReport(ReadReportRows(Data, ReportCondition(Single, RouteCondition)), Settings);
  for (const TReportRow& Row : Report.AgreedConflicts) WarningBox(AgreedAppointmentWarning(Row));
  if (!Report.Unreadable.isEmpty()) WarningBox(UnreadableArrivalsText(Report.Unreadable));

  QString Lines;
  // Every line, including the last, ends in CRLF, and an empty report posts an empty string.
  for (const QString& Line : Report.Lines) Lines += Line + QStringLiteral("\r\n");
  // Retry true allows exactly one reload of the posting page if Form1 is missing.
  PostReport(Lines, true);
  if (Data.WorkflowId != StepwiseWorkflow) NavigateToResultSite(0, QString());
}

// Every answer to a posting replaces the posting page; a report that finds no "Form1" loads
// the page again and is posted once it is there.
void TZEPRoutingForm::PostReport(const QString& Lines, bool Retry) {
  // The mode passed to SubmitPostingForm is 3 in the stepwise workflow and 1 otherwise.
  const quint8 Mode = MapServerData->WorkflowId == StepwiseWorkflow ? 3 : 1;
  SubmitPostingForm(
      QStringLiteral("Form1"), QStringLiteral("M"),
      {{QStringLiteral("__3"), Lines}, {QStringLiteral("__4"), QStringLiteral("49")}}, Mode,
      [this, Lines, Retry](bool FormFound, bool Submitted) {
        // A successful submission reports completion in status slot 1. A missing form with Retry
        // set queues a repost and reloads the page. A submission that found the form but failed is
        // not reported here.
        if (Submitted) {
          ShowStatus(QStringLiteral("Der Routing-Vorgang wurde erfolgreich abgeschlossen!"), 1);
        } else if (!FormFound && Retry) {
          // The queued repost passes Retry false, so a second missing form ends the attempt
          // instead of reloading forever. Lines is captured by value because the callback runs
          // after this call has returned.
          FWhenPostingPageReady = [this, Lines] { PostReport(Lines, false); };
          LoadPostingPage();
        }
      });
}
