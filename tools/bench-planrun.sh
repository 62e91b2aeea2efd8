#!/usr/bin/env bash
# Period run benchmark: zep-planrun-bench for 40 and 100 orders over two weeks on the north of
# Bayreuth (imported once into BUILD_DIR/maps/north-bayreuth) and on the demo map. Without the
# extract it says so and measures the demo map only.
# Usage: tools/bench-planrun.sh [BUILD_DIR] [OSM_FILE]
set -euo pipefail
build=${1:-build}
input=${2:-"$(dirname "$0")/../../shared/data/osm/north-bayreuth.osm.gz"}
bench="$build/workspace/zep-planrun-bench"
if [ -f "$input" ]; then
  map="$build/maps/north-bayreuth"
  [ -f "$map/map.zepmap" ] || "$build/tools/zep-mapimport" --quiet "$input" "$map"
  "$bench" "$map" --orders 40,100
else
  echo "skipped north Bayreuth: $input is absent"
fi
"$bench" --orders 40,100
