#pragma once

// A real workspace with its real embedded browsers and map view on the demo map against the
// reference web application.
#include <gtest/gtest.h>

#include <QWebEngineView>

#include "workspace/tests/realmaphost.h"
#include "workspace/tests/webapphost.h"
#include "workspace/zeproutingformvariants.h"

class TEndToEndFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Web.IsRunning()) << "zep-webapp did not start";
    Host.Home = Web.BaseUrl();
    Form = TZEPRoutingForm::Create<TZEPRoutingFormRegister>(Host);
    Form->AfterPageHandled = [this](int Browser) { Handled << Browser; };
    Form->resize(1200, 800);
    Form->show();
    ASSERT_TRUE(WaitFor([&] { return Handled.contains(1) && Handled.contains(2); }, 30000));
  }
  void TearDown() override { delete Form; }
  // Shows Path of the application in WebBrowser1 and waits until the workspace handled it.
  void Visit(const QString& Path, int Until = 1) {
    Handled.clear();
    Form->WebBrowser1->setUrl(QUrl(Web.BaseUrl() + Path));
    ASSERT_TRUE(WaitFor([&] { return Handled.contains(Until); }, 30000)) << Path.toStdString();
  }

  TWebApplication Web;
  TRealMapHost Host;
  TZEPRoutingFormRegister* Form = nullptr;
  QList<int> Handled;
};
