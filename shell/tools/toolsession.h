#pragma once

// The program as the tools that drive a workspace start it: the main window with the real map
// adapters, and waiting in the event loop.
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <functional>
#include <memory>

#include "geo/map/defaultmap.h"
#include "shell/mainform.h"
#include "workspace/mapviewbridge.h"
#include "workspace/zeproutingform.h"

// Runs the event loop until Done answers true (polled every PollMs) or TimeoutMs passed.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs, int PollMs = 20) {
  QEventLoop Loop;
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
    if (Done()) Loop.quit();
  });
  QTimer::singleShot(TimeoutMs, &Loop, &QEventLoop::quit);
  Poll.start(PollMs);
  if (!Done()) Loop.exec();
  return Done();
}

// The main window against Home, shown at Size and activated.
inline std::unique_ptr<TMainForm> OpenMainForm(const QString& Home, QSize Size) {
  TMainForm::TServices Services;
  Services.CreateMapServer = [](const QString& MapPath) { return CreateMapAdapterServer(MapPath); };
  Services.MapPathDefault = QString::fromStdString(geo::defaultMapRoot());
  auto Main = std::make_unique<TMainForm>(Home, std::move(Services));
  Main->resize(Size);
  Main->show();
  Main->FormActivate();
  return Main;
}

// Its first workspace, maximised; none when it did not open.
inline TZEPRoutingForm* FirstWorkspace(TMainForm& Main) {
  const QList<QMdiSubWindow*> Windows = Main.MdiArea->subWindowList();
  if (Windows.isEmpty()) return nullptr;
  Windows.first()->showMaximized();
  return dynamic_cast<TZEPRoutingForm*>(Windows.first()->widget());
}

// Counts the pages that WebBrowser1 has handled into Pages and waits for the start page.
inline bool AwaitStartPage(TZEPRoutingForm& Form, int& Pages) {
  Form.AfterPageHandled = [&Pages](int Browser) { Pages += Browser == 1; };
  return WaitFor([&] { return Pages > 0 && !Form.WebAppURL.isEmpty(); }, 30000);
}
