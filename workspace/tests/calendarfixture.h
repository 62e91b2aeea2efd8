/*
 * Builds a routing form on a recording test host and feeds it web data. Technician headers and
 * order rows become numbered Q-lines, which are wrapped between [ZEPRouting] markers with a
 * workflow number. The lines are read through the map data, and ProcessWebData then lays them out.
 * A test first calls ShowDay or ShowWeek. It then inspects the form, the route-table rows through
 * RowValue and the host's logged calls through Calls.
 */
#pragma once

// A workspace with a route table and calendar pages built from rows, with the recording map.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include "base/tests/printers.h"
#include "planning/mapserverdata.h"
#include "sql/sqlfields.h"
#include "widgets/planner.h"
#include "widgets/plannerwaitlist.h"
#include "workspace/tests/testhost.h"
#include "workspace/zeproutingformvariants.h"

// A query 4 row: an order's appointment.
struct TOrderRow {
  int Number = 0;
  QString Technician = "11";
  QString Start = "07.09.2016 08:00";
  QString Type = "1";
  QString Stay = "1800";
  QString Window1 = "27000";
  QString Window2 = "72000";
  QString Flags = "0";
  QString Marked = "0";

  // Number is filled in first because %1 occurs several times. The multi-argument arg then fills
  // the lowest remaining markers, %2 to %9, with Stay, Window1, Window2, Technician, Start, Type,
  // Marked and Flags in that order.
  QString Row() const {
    return QStringLiteral(
               "%1~Kunde %1~D~95444~Bayreuth~Weg %1~%2~%3~%4~~~~%5~%6~%7~Kunde "
               "%1¶Weg %1~%8~%9")
        .arg(Number)
        .arg(Stay, Window1, Window2, Technician, Start, Type, Marked, Flags);
  }
};

class CalendarFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The options are stored settings; every test starts with them off.
    for (int Class : {1011, 1012, 1013, 1014, 1016}) Host.Store->SetROData(Class, 1, QString());
    Form = TZEPRoutingForm::Create<TZEPRoutingFormRegister>(Host);
    // Info boxes are collected rather than shown, so tests can check their texts.
    Form->ShowInfoBox = [this](const QString& Text) { InfoBoxes << Text; };
    Read(1000, {"Q3R1=77"});  // the set-up page names the route table
    Form->WebAppURL = "http://127.0.0.1:9/";
    // The log is cleared after set-up so that each test sees only its own calls.
    Host.Calls.Log.clear();
  }
  void TearDown() override { delete Form; }

  void Read(int Workflow, const QStringList& Rows) {
    Form->MapServerData->ReadMapServerData(
        QStringLiteral("[ZEPRouting]\n%1\n%2\n[ZEPRouting]").arg(Workflow).arg(Rows.join('\n')));
    Form->ProcessWebData();
  }

  // Technicians 11, 12 and 17; Technician chooses the week of one (Days columns).
  static QStringList Header(const QString& Date, const QString& Technician = {},
                            const QString& Days = "7") {
    // Only the named technician gets the Days count and the others get 0. With no name, as in
    // ShowDay, all three get 0.
    QStringList Rows{"Q1R1=1~Nord~0", "Q1R2=2~Süd~1"};
    const QStringList Ids{"11", "12", "17"};
    for (int Index = 0; Index < Ids.size(); ++Index)
      Rows << QStringLiteral("Q2R%1=%2~Monteur%2~Vorname~%3")
                  .arg(Index + 1)
                  .arg(Ids.at(Index), Ids.at(Index) == Technician ? Days : "0");
    Rows << "Q3R1=" + Date;
    return Rows;
  }
  static QStringList Orders(const QList<TOrderRow>& Orders) {
    QStringList Rows;
    for (int Index = 0; Index < Orders.size(); ++Index)
      Rows << QStringLiteral("Q4R%1=%2").arg(Index + 1).arg(Orders.at(Index).Row());
    return Rows;
  }
  void ShowDay(const QList<TOrderRow>& Rows, const QStringList& More = {}) {
    Read(50, Header("07.09.2016") + Orders(Rows) + More);
  }
  void ShowWeek(const QList<TOrderRow>& Rows, const QStringList& More = {},
                const QString& Days = "7") {
    Read(50, Header("07.09.2016", "11", Days) + Orders(Rows) + More);
  }

  TPlannerItem* Item(int ID) const { return Form->FindItem(ID); }
  // Fields of an order's route-table row.
  QString RowValue(int Number, const QString& Column) const {
    // "?" means the query failed, and "-" means the order has no row or more than one. Otherwise
    // the first field of the single record is returned.
    if (!Form->MapServerData->SelectDBData(Column, QStringLiteral("AuftragId=%1").arg(Number), ""))
      return "?";
    return SQLRecordCount(Form->MapServerData->Q) == 1
               ? SQLFieldString(Form->MapServerData->Q, 1, 1)
               : "-";
  }
  QStringList Calls(const QString& Prefix) const { return CallsStartingWith(Host.Calls, Prefix); }

  TTestHost Host;
  TZEPRoutingFormRegister* Form = nullptr;
  QStringList InfoBoxes;
};
