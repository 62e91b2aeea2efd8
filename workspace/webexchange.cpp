// The exchange with the web application: requests, page completion, the posting forms and
// the selection round trip. Each step that needs the page continues in the page's answer.
#include <QDesktopServices>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "base/datetimetext.h"
#include "planning/mapserverdata.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/postingform.h"
#include "workspace/progresspanel.h"
#include "workspace/selectioncondition.h"
#include "workspace/webdocument.h"
#include "workspace/webrequests.h"
#include "workspace/zeproutingform.h"

// Drives two web views of the web application. WebBrowser1 shows its pages, and each completed
// page body is read into MapServerData and then processed for the map. WebBrowser2 holds the
// posting page, whose forms are filled and submitted to send data back. Reading a page body or a
// form's elements hands the result to a callback, so every step that needs the page continues
// inside that callback. SubmitMode records which kind of posting was submitted, so that
// WebBrowser2DocumentComplete can choose the follow-up when the answer loads, and FPostingFailed
// carries the load status from WebBrowser2LoadingChanged into that choice. Map selections become
// conditions that are written into forms of the shown page.
void TZEPRoutingForm::ShowPage(const QString& Url) { WebBrowser1->setUrl(QUrl(Url)); }

// Does nothing without a web application address. Otherwise it reloads the posting page first, so
// WebBrowser2 holds fresh forms, and then shows the start page.
void TZEPRoutingForm::NavigateHome() {
  if (WebAppURL.isEmpty()) return;
  LoadPostingPage();
  ShowPage(webrequests::StartRequest(WebAppURL));
}

// Acts only while the browser panel is shown; while the calendar is shown instead, the view's
// history is left untouched.
void TZEPRoutingForm::NavigateBack() {
  if (!BrowserPanel->isHidden()) WebBrowser1->back();
}

void TZEPRoutingForm::NavigateForward() {
  if (!BrowserPanel->isHidden()) WebBrowser1->forward();
}

// With the browser panel hidden the calendar is on screen, so a refresh asks the web application
// for calendar data again instead of reloading a page.
void TZEPRoutingForm::RefreshData() {
  if (!BrowserPanel->isHidden())
    WebBrowser1->reload();
  else
    RequestCalendarData(AdditionalWeekDays);
}

void TZEPRoutingForm::NavigateToResultSite(int ENr, const QString& EMsg) {
  ShowPage(webrequests::ResultSiteRequest(WebAppURL, ENr, EMsg));
}

void TZEPRoutingForm::LoadPostingPage() {
  WebBrowser2->setUrl(QUrl(webrequests::PostingPageRequest(WebAppURL)));
}

// The request carries the project and device read from the last page, the planning date as text,
// the extra days and whether the wait list is shown. The answer loads in WebBrowser1 and is read
// like any other page.
void TZEPRoutingForm::RequestCalendarData(int AdditionalDays) {
  ShowPage(webrequests::CalendarDataRequest(WebAppURL, MapServerData->ProjectId,
                                            MapServerData->DeviceId, DateToStr(PEPDate),
                                            AdditionalDays, !PlannerWaitList1->isHidden()));
}

// Opens the order page in the desktop's default browser, so WebBrowser1 and its history are not
// touched.
void TZEPRoutingForm::OpenOrderPage(int AuftragId) const {
  QDesktopServices::openUrl(QUrl(webrequests::OrderPageUrl(WebAppURL, AuftragId)));
}

void TZEPRoutingForm::WebBrowser1ProgressChange(int Percent) {
  StatusPanel0->SetText(WebProgressText(Percent, 100));
}

// A page that failed, or an error answer of the web application (which still shows its page),
// is named in the status bar.
void TZEPRoutingForm::WebBrowser1LoadingChanged(const QWebEngineLoadingInfo& Info) {
  // Only finished loads are reported, whether they succeeded or failed; the start of a load is
  // ignored.
  if (Info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
  const QString Url = Info.url().toDisplayString();
  // The HTTP check comes first, so a 404 answer is reported with its status code even when the
  // load itself did not fail.
  if (Info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && Info.errorCode() >= 400)
    StatusPanel1->setText(QString::fromUtf8("Die Webanwendung meldet einen Fehler (HTTP %1): %2")
                              .arg(Info.errorCode())
                              .arg(Url));
  else if (Info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
    StatusPanel1->setText(QString::fromUtf8("Die Seite %1 konnte nicht geladen werden (Fehler %2).")
                              .arg(Url)
                              .arg(Info.errorCode()));
}

// The view stays disabled while the body is read and processed, and ReadCompletedPage enables it
// again. Stopping Timer1 keeps a step scheduled by ScheduleStep from firing while the new page is
// read.
void TZEPRoutingForm::WebBrowser1DocumentComplete() {
  WebBrowser1->setEnabled(false);
  Timer1->stop();
  StatusPanel0->SetText(QString());
  // The body is delivered to the callback, so everything that needs the page content happens in
  // ReadCompletedPage.
  FDocument1->BodyHtml([this](const QString& Body) { ReadCompletedPage(Body); });
}

void TZEPRoutingForm::ReadCompletedPage(const QString& Body) {
  // The body is parsed first, because UpdateBrowserButtons and ProcessWebData read WorkflowId and
  // Text from the parsed data.
  MapServerData->ReadMapServerData(Body);
  UpdateBrowserButtons();
  // Without its map objects (the map could not be made) a workspace only shows pages.
  if (MapView && Geocoding && !MapServerData->Text().trimmed().isEmpty()) ProcessWebData();
  WebBrowser1->setEnabled(true);
  // FinishPage runs last, so a listener sees the page fully processed and the view enabled again.
  FinishPage(1);
}

void TZEPRoutingForm::FinishPage(int Browser) {
  // AfterPageHandled is optional; it is told which view finished, 1 or 2.
  if (AfterPageHandled) AfterPageHandled(Browser);
}

// An error answer of the web application to a posting still loads a page; it is noted here so
// that the posting is not taken for a success.
void TZEPRoutingForm::WebBrowser2LoadingChanged(const QWebEngineLoadingInfo& Info) {
  // A new load clears the flag, so the failure of an earlier posting does not carry over to the
  // next answer.
  if (Info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    FPostingFailed = false;
    return;
  }
  // For example, an answer with HTTP 500 that still loads a page sets the flag.
  // WebBrowser2DocumentComplete then reports a mode 2 posting as failed even though Ok is true.
  FPostingFailed = Info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                   (Info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                    Info.errorCode() >= 400);
}

void TZEPRoutingForm::WebBrowser2DocumentComplete(bool Ok) {
  // The loadStarted connection set this flag when the load began.
  FPostingPageLoading = false;
  // SubmitMode is read and reset before any follow-up runs, so a follow-up that submits again sets
  // a fresh mode for the next answer.
  const quint8 Mode = SubmitMode;
  SubmitMode = 0;
  // Mode 0 marks a load that answers no submit, such as LoadPostingPage. The waiting callback is
  // taken out with std::exchange before it is called, so it runs once and may install a new one.
  // For example, mode 4 reloads the page, and that reload completes with mode 0.
  if (Mode == 0 && FWhenPostingPageReady) std::exchange(FWhenPostingPageReady, {})();
  switch (Mode) {
    case 2:
      // The posting counts as successful only if the load succeeded and no HTTP error was noted.
      // The calendar data is requested again in either case.
      AfterTerminChangesPosted(Ok && !FPostingFailed);
      RequestCalendarData(AdditionalWeekDays);
      break;
    case 3:
      ContinueForm();
      break;
    case 4:
      // Mode 4, used by PostGeocodingResults, fetches a fresh posting page after the answer.
      LoadPostingPage();
      break;
    default:
      break;
  }
  // Runs for every completed load of WebBrowser2, including failed ones and those with no
  // follow-up.
  FinishPage(2);
}

// Looks up the first form with the given name on the posting page. If its elements cannot be read,
// Done gets (false, false) and nothing is submitted. FillPostingForm decides whether the form is
// submitted.
void TZEPRoutingForm::SubmitPostingForm(const QString& FormName, const QString& Letter,
                                        const QMap<QString, QString>& Values, quint8 Mode,
                                        std::function<void(bool FormFound, bool Submitted)> Done) {
  const TDomRef Form = TDomRef::ElementByName(FormName, 0);
  FDocument2->ReadFormElements(Form, [this, Form, Letter, Values, Mode, Done = std::move(Done)](
                                         const std::optional<QList<TDomElement>>& Elements) {
    if (!Elements) {
      if (Done) Done(false, false);
      return;
    }
    TPostingFormFill Fill = FillPostingForm(Form, *Elements, Letter, Values);
    // SubmitMode must be set before Run, because the batch's submit starts the load whose
    // completion reads the mode.
    if (Fill.Submit) SubmitMode = Mode;
    FDocument2->Run(Fill.Batch);
    // Done runs when the batch is handed over, before the answer arrives; whether the posting
    // succeeded shows only through the mode in WebBrowser2DocumentComplete.
    if (Done) Done(true, Fill.Submit);
  });
}

void TZEPRoutingForm::PostGeocodingResults() {
  QStringList Lines = Geocoding->GeocodingList();
  QString Text;
  // Each line is ended with CRLF, so the lines "a" and "b" give "a\r\nb\r\n".
  for (const QString& Line : Lines) Text += Line + QStringLiteral("\r\n");
  SubmitPostingForm("Form3", "G", {{"__3", Text}}, 4, [this](bool FormFound, bool) {
    // The list is cleared whenever the form was found, whether or not FillPostingForm chose to
    // submit it.
    if (FormFound) Geocoding->ClearGeocodingList();
  });
}

// If the eleventh element of Form1 is named __11, CDate is first moved to the next enabled date
// and written there; otherwise the form is submitted unchanged. If the elements cannot be read,
// nothing is submitted.
void TZEPRoutingForm::ContinueForm() {
  const TDomRef Form = TDomRef::ElementByName("Form1", 0);
  FDocument1->ReadFormElements(
      Form, [this, Form](const std::optional<QList<TDomElement>>& Elements) {
        if (!Elements) return;
        TDomBatch Batch;
        // The size check keeps the at(10) call inside the list.
        if (Elements->size() > 10 && Elements->at(10).Name == QLatin1String("__11")) {
          MapServerData->SetNextEnabledDate();
          Batch.SetValue(Form.Element(10), DateToStr(MapServerData->CDate));
        }
        Batch.Submit(Form);
        FDocument1->Run(Batch);
      });
}

void TZEPRoutingForm::AfterMapSelection() {
  const QStringList Selected = MapView->SelectedStationList();
  const int Workflow = MapServerData->WorkflowId;
  // Buttons 3 and 4 appear only for workflows 12, 14 and 42 with a selection, and button 7 only
  // for workflow 16.
  const bool Thinning = Workflow == 12 || Workflow == 14 || Workflow == 42;
  SpeedButton[3]->setVisible(!Selected.isEmpty() && Thinning);
  SpeedButton[4]->setVisible(!Selected.isEmpty() && Thinning);
  SpeedButton[7]->setVisible(!Selected.isEmpty() && Workflow == 16);
  if (Workflow != 16 || Selected.isEmpty()) return;
  double Seconds = 0;
  const TStationList& Stations = *MapServerData->StationList;
  for (int Index = 0; Index < Stations.Count(); ++Index) {
    const TStation* Station = Stations.GetStation(Index);
    // Null entries and stations whose field 0 is not in the selection are skipped.
    if (!Station || !Selected.contains(Station->Field(0))) continue;
    bool IsNumber = false;
    const double StayTime = Station->Field(23).toDouble(&IsNumber);
    // Stay times that are not numeric add nothing to the sum.
    if (IsNumber) Seconds += StayTime;
  }
  // Dividing by 86400 turns seconds into days; for example, 5400 seconds gives 0.0625.
  MapView->SetSelectedStationsStayTime(Seconds / 86400.0);
}

void TZEPRoutingForm::SpeedButton3Click(int Number) {
  // Stations are removed and the selection is sent only for round-trip workflows other than 16;
  // buttons 3 and 4 are hidden in every case.
  if (HasSelectionRoundTrip(MapServerData->WorkflowId) && MapServerData->WorkflowId != 16) {
    MapView->SetShowStationCount(false);
    // The map view is changed before SubmitSelection builds its condition from StationList.
    MapView->DeleteStationsFromMapView(Number == 4, false, false);
    SubmitSelection();
    MapView->SetSelectionMode(false);
  }
  SpeedButton[3]->setVisible(false);
  SpeedButton[4]->setVisible(false);
}

// SubmitSelection stores the route and then passes the condition to the callback. The callback
// writes the condition into Form1 and submits it.
void TZEPRoutingForm::SpeedButton7Click() {
  MapView->SetShowStationCount(false);
  MapView->DeleteStationsFromMapView(false, false, true);
  SubmitSelection([this](const QString& Condition) {
    const TDomRef Form = TDomRef::ElementByName("Form1", 0);
    FDocument1->ReadFormElements(
        Form, [this, Form, Condition](const std::optional<QList<TDomElement>>& Elements) {
          // Nothing is submitted unless the fourth element of Form1 exists and is named __4.
          if (!Elements || Elements->size() <= 3 || Elements->at(3).Name != QLatin1String("__4"))
            return;
          TDomBatch Batch;
          Batch.SetValue(Form.Element(3), Condition);
          Batch.Submit(Form);
          FDocument1->Run(Batch);
        });
  });
  MapView->SetSelectionMode(false);
}

void TZEPRoutingForm::SubmitSelection(std::function<void(const QString& Condition)> Done) {
  const TSelectionCondition Selection =
      SelectionCondition(MapServerData->WorkflowId, *MapServerData->StationList);
  // For workflow 16 the condition is stored even when it is empty. For other workflows an empty
  // condition sends nothing.
  if (MapServerData->WorkflowId == 16) {
    MapServerData->SetRouteInDB(2, Selection.Condition);
  } else if (!Selection.Condition.isEmpty()) {
    SubmitListForm(Selection.Condition, Selection.TargetIndex);
  }
  // Done is called directly with the condition, including an empty one.
  if (Done) Done(Selection.Condition);
}

void TZEPRoutingForm::SubmitListForm(const QString& Condition, int TargetIndex) {
  const TDomRef Form = TDomRef::LastForm();
  FDocument1->ReadFormElements(Form, [this, Form, Condition, TargetIndex](
                                         const std::optional<QList<TDomElement>>& Elements) {
    // A last form with too few elements for TargetIndex is left unsubmitted.
    if (!Elements || Elements->size() <= TargetIndex) return;
    TDomBatch Batch;
    Batch.SetValue(Form.Element(TargetIndex), Condition);
    Batch.Submit(Form);
    FDocument1->Run(Batch);
  });
}
