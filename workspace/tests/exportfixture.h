/*
 * Builds a routing form on a THost whose map-server data writes to route table R1, and opens a
 * second database connection on the same store file so that a test can insert route rows without
 * going through the form. The form's export dialogs are replaced by lambdas: each save request is
 * recorded in Asked and answered from Answer and AnswerFilter, and each message is collected in
 * Messages. AddItem places calendar items in Planner1, and Read and Path work in a temporary
 * directory. The form is deleted in the destructor, while Host, which it was created from, still
 * exists.
 */
#pragma once

// A workspace with a route table whose rows a test writes directly, calendar items it places
// itself, and export dialogs answered from code.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "base/tests/printers.h"
#include "geo/map/ttransform.h"
#include "planning/mapserverdata.h"
#include "sql/sqladoserver.h"
#include "sql/sqlstring.h"
#include "widgets/planner.h"
#include "workspace/tests/testhost.h"
#include "workspace/zeproutingformvariants.h"

struct TRouteTableRow {
  int AuftragId;
  int Route;
  QString ArrivalTime;
  QString Street;
  QString HouseNr;
  QString Town;
  double Latitude = 52.5;
  double Longitude = 13.4;
  QString Plz = "12345";
  QString AuftragBez = {};
  QString StayTime = "1800";
  QString Distance = {};  // metres from the start of the day route
};

template <class THost>
class ExportFixture : public ::testing::Test {
 protected:
  // Host is declared before Form, so it is fully constructed before Create receives it.
  ExportFixture() : Form(TZEPRoutingForm::Create<TZEPRoutingFormRegister>(Host)) {
    Form->MapServerData->SetRouteTable("R1");
    Direct.SetADODBTyp(MSAccess);
    Direct.DataSource = Host.Store->DBFile;
    Direct.Connect();
    // Every request is recorded, even a cancelled one; an empty Answer returns false and leaves
    // the request untouched.
    Form->ExportDialogs.AskSaveFileName = [this](TSaveRequest& Request) {
      Asked << Request;
      if (Answer.isEmpty()) return false;
      Request.FileName = Answer;
      Request.FilterIndex = AnswerFilter;
      return true;
    };
    Form->ExportDialogs.ShowMessage = [this](const QString& Text) { Messages << Text; };
  }
  ~ExportFixture() override { delete Form; }

  // Scales degrees by 100000 before the Mercator transform, so the default 13.4, 52.5 becomes
  // 1340000, 5250000, and stores the result in fields 4 and 5.
  void Insert(const TRouteTableRow& Row) {
    const TPoint Mercator = TTransform().TransGPSToMercator(
        {qRound(Row.Longitude * 100000), qRound(Row.Latitude * 100000)});
    QStringList Fields(30);
    Fields[1] = Row.AuftragBez;
    Fields[4] = QString::number(Mercator.X);
    Fields[5] = QString::number(Mercator.Y);
    Fields[7] = Row.Plz;
    Fields[8] = Row.Town;
    Fields[10] = Row.Street;
    Fields[11] = Row.HouseNr;
    Fields[23] = Row.StayTime;
    Fields[24] = Row.ArrivalTime;
    Fields[25] = Row.Distance;
    QStringList Values{QString::number(Row.AuftragId)};
    // Fields[0] is never read because the unquoted AuftragId takes that place; with the 27 quoted
    // fields, the "1" and the route, the insert has 30 values.
    for (int Field = 1; Field < 28; ++Field) Values << SQLString(Fields[Field], 2);
    Values << "1" << QString::number(Row.Route);
    ASSERT_TRUE(Direct.SQLInsert("R1", Form->MapServerData->FListRoute, Values.join(',')))
        << Direct.SQLErrorMsg.toStdString();
  }

  // The defaults span 30 minutes, from 480 to 510.
  TPlannerItem* AddItem(int ID, int Column, int Layer, int StartMinutes = 480,
                        int EndMinutes = 510) {
    TPlannerItem* Item = Form->Planner1->Items().Add();
    Item->SetID(ID);
    Item->SetLayer(Layer);
    Item->SetSpan(StartMinutes, EndMinutes, Column);
    return Item;
  }

  QByteArray Read(const QString& Name) {
    QFile File(Name);
    // A missing file reads as "<missing>", so a test comparing the content fails visibly instead
    // of matching empty data.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }

  THost Host;
  TZEPRoutingForm* Form;
  TSQLADOServer Direct;  // a second connection to the store's file
  QTemporaryDir Dir;
  QList<TSaveRequest> Asked;
  QString Answer;  // the file name the save dialog answers; empty cancels
  int AnswerFilter = 1;
  QStringList Messages;
};

using ExportTest = ExportFixture<TTestHost>;
