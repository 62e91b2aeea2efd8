#pragma once

// A two-week planning task for one technician in the reference web application: project 3 with
// orders at the demo map's addresses (time windows, agreed appointments), working days Monday to
// Friday, a blocked day and an absence. The period starts on the first Monday after today.
#include <QDate>
#include <QString>
#include <QStringList>

#include "workspace/tests/webapphost.h"

struct TPeriodScenario {
  static constexpr int Project = 3;
  static constexpr int Technician = 11;
  static constexpr int FirstOrder = 3001;

  QDate From = FirstMondayAfter(QDate::currentDate());
  QDate Until = From.addDays(11);
  QDate BlockedDay = From.addDays(1);
  QDate AbsenceDay = From.addDays(3);  // absent 08:00 to 10:00
  QDate FirstAgreedDay = From.addDays(3);
  QDate SecondAgreedDay = From.addDays(7);

  static QDate FirstMondayAfter(QDate Day) {
    do Day = Day.addDays(1);
    while (Day.dayOfWeek() != 1);
    return Day;
  }
  static QString Stored(QDate Day, const QString& Time) {
    return Day.toString("yyyy-MM-dd ") + Time;
  }

  // Count orders of the demo's addresses (the ones that exist on the map), repeated when more
  // are asked than there are addresses.
  void Create(const TWebApplication& Web, int Count) const {
    Web.Change("INSERT INTO projects(id, name, preselected) VALUES(3, 'Periodenplanung', 0)");
    const QString Usable =
        "FROM orders WHERE project_id IN (1, 2) AND id NOT IN (1018, 1042, 1064, 1078)";
    const int Addresses = Web.Query("SELECT count(*) " + Usable).value(0).toInt();
    for (int Made = 0; Made < Count; Made += Addresses)
      Web.Change(QStringLiteral("INSERT INTO orders(id, project_id, label, postal_code, town, "
                                "district, street, house_number, stay) SELECT %1 + "
                                "ROW_NUMBER() OVER (ORDER BY id) - 1, 3, label, postal_code, town, "
                                "district, street, house_number, stay %2 ORDER BY id LIMIT %3")
                     .arg(FirstOrder + Made)
                     .arg(Usable)
                     .arg(std::min(Addresses, Count - Made)));
    Web.Change(
        "UPDATE orders SET window_start = 32400, window_end = 39600 "
        "WHERE project_id = 3 AND id % 5 = 0");
    Web.Change(
        "UPDATE orders SET window_start = 48600, window_end = 57600 "
        "WHERE project_id = 3 AND id % 7 = 0 AND id % 5 <> 0");
    Web.Change(QStringLiteral("UPDATE orders SET agreed = '%1' WHERE id = %2")
                   .arg(FirstAgreedDay.toString("dd.MM.yyyy 11:00"))
                   .arg(FirstOrder + 2));
    Web.Change(QStringLiteral("UPDATE orders SET agreed = '%1' WHERE id = %2")
                   .arg(SecondAgreedDay.toString("dd.MM.yyyy 14:00"))
                   .arg(FirstOrder + 3));
    Web.Change(QStringLiteral("DELETE FROM absences WHERE technician_id = %1").arg(Technician));
    Web.Change(QStringLiteral("INSERT INTO absences(technician_id, caption, start, finish, kind) "
                              "VALUES(%1, 'Urlaub', '%2', '%3', 4), (%1, 'Arzt', '%4', '%5', 4)")
                   .arg(Technician)
                   .arg(Stored(BlockedDay, "00:00"), Stored(BlockedDay.addDays(1), "00:00"),
                        Stored(AbsenceDay, "08:00"), Stored(AbsenceDay, "10:00")));
  }

  // The period page's answer for the workflow: 07:30 to 17:00 unless told, lunch at noon.
  QString Path(int Workflow, const QString& Hours = "__6=07:30&__7=17:00") const {
    return QStringLiteral(
               "zep/periode/daten?__1=%1&__2=3&__3=%2&__4=%3&__5=1111100&%5&__8=43200&__9=0"
               "&__10=20&__11=%4")
        .arg(Workflow)
        .arg(Technician)
        .arg(Until.toString("dd.MM.yyyy"), From.toString("dd.MM.yyyy"), Hours);
  }
};
