/*
 * Turns orders, technicians' depots and absences into flat rows of strings for the web
 * application's tables. orderRowNumbered lays out an order's twelve base columns, and orderRow
 * numbers that row by the order's id. The calendar and waiting-list rows append their own columns
 * to that base row, so the base layout must stay the same for both. Depot rows use the leading
 * order columns with a fixed country, a stay of 0 and a pin of -1, while absence rows follow a
 * layout of their own.
 */
#include "webapp/rows.h"

namespace webapp {

namespace {
// An open order that the customer agreed a time for carries that time as its arrival, so the
// planning keeps it on its day.
std::string arrivalOf(const Order& order) {
  // Without an appointment, the agreed text is passed on as it stands, even when it is empty.
  return order.appointment ? germanDateTime(order.appointment->start) : order.agreed;
}

// Joins the parts with ¶. For example, label "A", postal code 12345, town "Town", an address line
// "Street 1" and no note give "A¶12345 Town, Street 1".
std::string calendarText(const Order& order) {
  std::string text =
      order.label + "¶" + order.postalCode + " " + order.town + ", " + order.addressLine();
  if (!order.note.empty()) text += "¶" + order.note;
  return text;
}
}  // namespace

// The caller supplies the number, so a row can be numbered by something other than the order's id.
// Numeric fields are written as decimal text by std::to_string.
Row orderRowNumbered(const Order& order, const std::string& number) {
  return {number,
          order.label,
          order.country,
          order.postalCode,
          order.town,
          order.addressLine(),
          std::to_string(order.stay),
          std::to_string(order.windowStart),
          std::to_string(order.windowEnd),
          std::to_string(order.pin),
          order.gps,
          arrivalOf(order)};
}

Row orderRow(const Order& order) { return orderRowNumbered(order, std::to_string(order.id)); }

Row depotRow(const Technician& technician, int number) {
  return {std::to_string(number),
          "Betriebshof " + technician.name,
          "D",
          technician.postalCode,
          technician.town,
          technician.street,
          "0",
          std::to_string(technician.workStart),
          std::to_string(technician.workEnd),
          "-1"};
}

Row calendarOrderRow(const Order& order) {
  Row row = orderRow(order);
  // An order without an appointment gets a default-constructed Appointment, so its row still gains
  // all six extra columns.
  const Appointment appointment = order.appointment.value_or(Appointment{});
  row.push_back(std::to_string(appointment.technicianId));
  row.push_back(germanDateTime(appointment.start));
  row.push_back(std::to_string(appointment.type));
  row.push_back(calendarText(order));
  row.push_back(order.marked ? "1" : "0");
  row.push_back(std::to_string(order.flags));
  return row;
}

Row waitingListRow(const Order& order) {
  Row row = orderRow(order);
  // The three empty strings stand where a calendar row has its technician, start and type, so both
  // rows have the same column count. The last column here is the order's colour, not its flags.
  row.insert(row.end(), {"", "", "", calendarText(order), order.marked ? "1" : "0",
                         std::to_string(order.colour)});
  return row;
}

Row absenceRow(const Absence& absence) {
  // The id is negated, so an absence with id 7 is numbered "-7".
  return {std::to_string(-absence.id),
          absence.caption,
          germanDateTime(absence.start),
          germanDateTime(absence.finish),
          std::to_string(absence.kind),
          std::to_string(absence.technicianId),
          absence.text1,
          absence.text2};
}

}  // namespace webapp
