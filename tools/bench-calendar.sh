#!/usr/bin/env bash
# Calendar timings: the reference web application with its demo data and a second order at
# every demo address, booked over two weeks for the six technicians (about 150 appointments),
# measured by zep-calendar-bench. Usage: tools/bench-calendar.sh BUILD
set -euo pipefail
build=${1:?build directory}
dir=$(mktemp -d)
trap 'kill "$webapp" 2>/dev/null || true; rm -rf "$dir"' EXIT
"$build/webapp/zep-webapp" --port 0 --db "$dir/web.db" --demo "$build/maps/demo" >"$dir/port" &
webapp=$!
for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
port=$(head -1 "$dir/port")
first=$(sqlite3 "$dir/web.db" "SELECT date(min(start), 'weekday 0', '-6 days') FROM appointments")
sqlite3 "$dir/web.db" <<SQL
INSERT INTO orders(id, project_id, label, country, postal_code, town, district, street,
                   house_number, stay, window_start, window_end)
  SELECT id + 5000, project_id, label, country, postal_code, town, district, street,
         house_number, stay, window_start, window_end FROM orders;
INSERT INTO appointments(order_id, technician_id, start, type)
  SELECT id, 11 + id % 6,
         date('$first', '+' || ((id / 6) % 14) || ' days') || ' ' || printf('%02d:30', 8 + id % 8), 1
  FROM orders WHERE id > 5000;
SQL
date=$(date -d "$first" +%d.%m.%Y)
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu} \
  "$build/shell/zep-calendar-bench" --home-url "http://127.0.0.1:$port/" --date "$date" 2>/dev/null |
  grep '^{'
