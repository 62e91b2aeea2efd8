/*
 * Indexes points by an interned name id and a grid cell, and finds the nearest point of a name to
 * a point or to any point of a line, within one cell size. add gives each new name the next id and
 * appends the point to its cell's list. nearest resolves the name once, and search then scans the
 * three-by-three block of cells around each query point. The best distance is shared across all
 * points of a line.
 */
#include "geo/osm/namedpoints.h"

#include <cmath>

namespace geo {

std::size_t NamedPointIndex::CellKeyHash::operator()(const CellKey& k) const {
  std::uint64_t h = (std::uint64_t{k.name} << 32) ^ static_cast<std::uint32_t>(k.x);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.y);
  return static_cast<std::size_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull);
}

std::int32_t NamedPointIndex::cell(std::int32_t v) const {
  // floor rather than truncation sends negative coordinates to the cell below. With cell size 100,
  // -1 lands in cell -1, not cell 0.
  return static_cast<std::int32_t>(std::floor(static_cast<double>(v) / cellSize_));
}

void NamedPointIndex::add(const std::string& name, Point p, std::uint32_t value) {
  // emplace leaves an existing entry alone, so a name keeps the id it first got. The size is read
  // before insertion, giving new names 0, 1, 2 and so on.
  const auto id = names_.emplace(name, static_cast<std::uint32_t>(names_.size())).first->second;
  cells_[{id, cell(p.x), cell(p.y)}].push_back({p, value});
}

void NamedPointIndex::search(std::uint32_t name, Point p, double& bestDistance,
                             std::optional<std::uint32_t>& best) const {
  for (std::int32_t dx = -1; dx <= 1; ++dx) {
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
      const auto found = cells_.find({name, cell(p.x) + dx, cell(p.y) + dy});
      if (found == cells_.end()) continue;
      for (const Entry& e : found->second) {
        const double d = std::hypot(double(e.point.x) - p.x, double(e.point.y) - p.y);
        // A point within one cell size differs by at most one cell on each axis, so the nine cells
        // hold it. Points in those cells that lie farther away are rejected. On equal distance the
        // first point found stays.
        if (d <= cellSize_ && d < bestDistance) {
          bestDistance = d;
          best = e.value;
        }
      }
    }
  }
}

std::optional<std::uint32_t> NamedPointIndex::nearest(const std::string& name, Point p) const {
  // A single point is searched as a one-point line.
  return nearest(name, std::vector<Point>{p});
}

std::optional<std::uint32_t> NamedPointIndex::nearest(const std::string& name,
                                                      const std::vector<Point>& line) const {
  const auto named = names_.find(name);
  if (named == names_.end()) return std::nullopt;
  double bestDistance = INFINITY;
  std::optional<std::uint32_t> best;
  for (Point p : line) search(named->second, p, bestDistance, best);
  return best;
}

}  // namespace geo
