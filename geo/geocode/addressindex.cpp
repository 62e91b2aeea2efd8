/*
 * Builds the geocoder's search structures over a compiled map, or reads them back through Store,
 * and answers lookups on them. The constructor tries Store::load first; when that succeeds only
 * prepareSearch runs, because street numbers and town sizes are not stored. Otherwise Builder::run
 * fills towns, streets, postal areas, district aliases and key lists in a fixed pass order, then
 * prepareSearch, numberStreets and Store::save follow in that order. prepareSearch must come
 * before numberStreets, which reads each street's numbers. Lookups return spans into the index's
 * own vectors, and two grids, over address points and over street segments, serve the
 * nearest-address and nearest-street queries.
 */
#include "geo/geocode/addressindex.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "geo/geocode/addressgrid.h"
#include "geo/geocode/addressindexstore.h"
#include "geo/geocode/textnormal.h"

namespace geo {

namespace {

// Straight-line distance in map units, worked out in double so that int32 differences cannot
// overflow; (0,0) to (3,4) gives 5.
double units(Point a, Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Nearest point of segment a-b to p.
Point projected(Point p, Point a, Point b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  // t is the position of p's projection along a-b as a fraction of the segment. A zero-length
  // segment gives t = 0, so the result is a itself. Example: p=(5,5), a=(0,0), b=(10,0) gives
  // t=0.5 and the point (5,0).
  double t = length2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / length2 : 0;
  // Clamping keeps the result on the segment: for p=(20,3) on the same segment t would be 2, and
  // becomes 1, so the result is b.
  t = std::clamp(t, 0.0, 1.0);
  return {static_cast<std::int32_t>(std::lround(a.x + t * dx)),
          static_cast<std::int32_t>(std::lround(a.y + t * dy))};
}

// Only suburbs and quarters count as districts; every other place kind is treated as a town.
bool isDistrictKind(PlaceKind kind) {
  return kind == PlaceKind::Suburb || kind == PlaceKind::Quarter;
}

// How far from a village's centre its houses may lie when they carry another town's name.
constexpr double kVillageReachUnits = 1500;

}  // namespace

// One-shot helper that fills an AddressIndex. It keeps per-town postal counts and a name-to-key
// cache only while the build runs.
class AddressIndex::Builder {
 public:
  explicit Builder(AddressIndex& index) : ix_(index), map_(index.map_) {}

  // The order matters. Places come first so townFor can match addresses to them. Addresses fill
  // the address grid, which nearestAddress in addDistrictAliases needs. finishTowns needs postal
  // counts from both address and street passes, addPostalAreas needs the postal code lists
  // finishTowns makes, and collectKeys needs every key.
  void run() {
    addPlaces();
    addAddresses();
    addStreetRecords();
    finishTowns();
    addPostalAreas();
    addDistrictAliases();
    collectKeys();
  }

 private:
  // Per town and postal code, the number of houses and the sum of their coordinates, so a mean
  // position can be taken.
  struct PostalCount {
    std::size_t count = 0;
    double sumX = 0, sumY = 0;
  };

  void addPlaces() {
    for (std::uint32_t i = 0; i < map_.places().size(); ++i) {
      const PlaceRecord& p = map_.places()[i];
      // A district that names its town becomes an alias in addDistrictAliases; a suburb with town
      // 0 becomes a town of its own.
      if (isDistrictKind(p.kind) && p.town != 0) continue;  // a part of a town, not a town
      IndexedTown& town = newTown(map_.text(p.name));
      town.place = static_cast<std::int32_t>(i);
      town.centre = p.centre;
      town.population = p.population;
    }
  }

  void addAddresses() {
    const auto addresses = map_.addresses();
    ix_.addressStreet_.resize(addresses.size());
    for (std::uint32_t i = 0; i < addresses.size(); ++i) {
      const AddressRecord& a = addresses[i];
      // Of several towns with the same key, townFor picks the one whose centre is nearest this
      // house, so two places of one name split their houses by distance.
      const std::uint32_t town = townFor(map_.text(a.town), a.point);
      const std::uint32_t street = streetFor(town, map_.text(a.street));
      ix_.streets_[street].addresses.push_back(i);
      ix_.addressStreet_[i] = street;
      ix_.addressGrid_->add({a.point.x, a.point.y, a.point.x, a.point.y}, i);
      ++ix_.towns_[town].addressCount;
      // Houses without a postal code are counted under the empty code too. That feeds the centre
      // average in finishTowns, while the listing there skips the empty code.
      PostalCount& pc = postalCounts_[town][map_.text(a.postalCode)];
      ++pc.count;
      pc.sumX += a.point.x;
      pc.sumY += a.point.y;
    }
  }

  void addStreetRecords() {
    const auto records = map_.streets();
    // Records whose town text is empty keep -1, which streetOfRecord turns into nothing.
    ix_.recordStreet_.assign(records.size(), -1);
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      const StreetRecord& s = records[i];
      // Segments are added for every record, with or without a town, so nearestStreet can still
      // find them.
      addSegments(i, s);
      if (map_.text(s.town).empty()) continue;
      // The sum is taken in int64: minX 2,000,000,000 plus maxX 2,100,000,000 would not fit in
      // int32.
      const Point middle{
          static_cast<std::int32_t>((std::int64_t(s.bounds.minX) + s.bounds.maxX) / 2),
          static_cast<std::int32_t>((std::int64_t(s.bounds.minY) + s.bounds.maxY) / 2)};
      const std::uint32_t town = townFor(map_.text(s.town), middle);
      const std::uint32_t street = streetFor(town, map_.text(s.name));
      ix_.streets_[street].records.push_back(i);
      ix_.recordStreet_[i] = street;
      // operator[] inserts a zero-count entry. The code is then listed for the town, but it adds
      // nothing to the centre and ranks below codes that have houses.
      if (!map_.text(s.postalCode).empty()) postalCounts_[town][map_.text(s.postalCode)];
    }
  }

  void addSegments(std::uint32_t record, const StreetRecord& s) {
    for (const PointRange& part : map_.ranges(s.parts)) {
      const auto line = map_.points(part);
      for (std::uint32_t k = 0; k + 1 < line.size(); ++k) {
        Box box;
        box.extend(line[k]);
        box.extend(line[k + 1]);
        const auto segment = static_cast<std::uint32_t>(ix_.segments_.size());
        ix_.segments_.push_back({record, part.first + k});
        ix_.segmentGrid_->add(box, segment);
      }
    }
  }

  // Towns named only by addresses lie at the middle of their houses; postal codes by use.
  void finishTowns() {
    for (std::uint32_t t = 0; t < ix_.towns_.size(); ++t) {
      IndexedTown& town = ix_.towns_[t];
      auto& counts = postalCounts_[t];
      // place < 0 marks a town that townFor created. Its centre becomes the mean of all its
      // houses: codes with 2 houses summing x=100 and 2 houses summing x=300 give x = 400/4 = 100.
      // With no houses, it keeps the point it was created at.
      if (town.place < 0) {
        double x = 0, y = 0, n = 0;
        for (const auto& [code, c] : counts) x += c.sumX, y += c.sumY, n += c.count;
        if (n > 0)
          town.centre = {static_cast<std::int32_t>(x / n), static_cast<std::int32_t>(y / n)};
      } else {
        const std::string_view placeCode = map_.text(map_.places()[town.place].postalCode);
        // The place's own postal code is listed even when no house or street uses it.
        if (!placeCode.empty()) counts[placeCode];
      }
      for (const auto& [code, c] : counts) {
        if (!code.empty()) town.postalCodes.push_back(code);
      }
      // Most used codes come first. Stable sorting keeps ties in the order the map was iterated.
      std::stable_sort(town.postalCodes.begin(), town.postalCodes.end(),
                       [&](std::string_view a, std::string_view b) {
                         return counts[a].count > counts[b].count;
                       });
    }
    for (IndexedStreet& street : ix_.streets_) {
      // Houses are ordered by leading number, then by text, then by index, so the order is total.
      // "10", "2a", "2" become "2", "2a", "10".
      std::sort(street.addresses.begin(), street.addresses.end(),
                [&](std::uint32_t a, std::uint32_t b) {
                  const auto na = map_.text(map_.addresses()[a].houseNumber);
                  const auto nb = map_.text(map_.addresses()[b].houseNumber);
                  const int va = houseNumberValue(na), vb = houseNumberValue(nb);
                  return va != vb ? va < vb : (na != nb ? na < nb : a < b);
                });
    }
  }

  // Each postal area is shown at the house nearest to the middle of its houses (or at the
  // town's centre when it has none), so that the point lies where people live.
  void addPostalAreas() {
    // For each town, postal code -> (distance to the code's mean position, nearest house so far).
    std::vector<std::map<std::string_view, std::pair<double, Point>>> best(ix_.towns_.size());
    for (const AddressRecord& a : map_.addresses()) {
      // The address index comes from the element's offset in addresses(), which assumes each call
      // returns the same contiguous storage.
      const std::uint32_t town =
          ix_.streets_[ix_.addressStreet_[&a - map_.addresses().data()]].town;
      const PostalCount& c = postalCounts_[town][map_.text(a.postalCode)];
      // c.count is at least 1, because this very address was counted in addAddresses.
      const Point middle{static_cast<std::int32_t>(c.sumX / c.count),
                         static_cast<std::int32_t>(c.sumY / c.count)};
      // Starting at INFINITY makes the first house of each code win the first comparison.
      auto [it, fresh] = best[town].try_emplace(map_.text(a.postalCode), INFINITY, a.point);
      const double d = units(a.point, middle);
      if (d < it->second.first) it->second = {d, a.point};
    }
    for (std::uint32_t t = 0; t < ix_.towns_.size(); ++t) {
      for (const std::string_view code : ix_.towns_[t].postalCodes) {
        const auto found = best[t].find(code);
        // Codes without houses, from street records or a place, fall back to the town centre.
        const Point point = found != best[t].end() ? found->second.second : ix_.towns_[t].centre;
        ix_.postalAreas_[std::string(code)].push_back({t, code, point});
      }
    }
  }

  void addDistrictAliases() {
    for (const AddressRecord& a : map_.addresses()) {
      const std::string_view district = map_.text(a.district);
      if (district.empty()) continue;
      const std::uint32_t town =
          ix_.streets_[ix_.addressStreet_[&a - map_.addresses().data()]].town;
      addAlias(district, town);
    }
    for (std::uint32_t i = 0; i < map_.places().size(); ++i) {
      const PlaceRecord& p = map_.places()[i];
      // A district place becomes an alias of the town of its town name nearest its centre; townFor
      // creates that town if the name is new.
      if (isDistrictKind(p.kind) && p.town != 0) {
        addAlias(map_.text(p.name), townFor(map_.text(p.town), p.centre));
      }
    }
    // A village whose houses carry the municipality's name is a district of that town.
    for (std::uint32_t t = 0; t < ix_.towns_.size(); ++t) {
      const IndexedTown& town = ix_.towns_[t];
      // Only map places are tested; towns known only from addresses are skipped.
      if (town.place < 0) continue;
      // If the house nearest a place's centre, within kVillageReachUnits, lies on a street of
      // another town, the place's name becomes an alias of that town.
      const auto nearest = ix_.nearestAddress(town.centre, kVillageReachUnits);
      if (!nearest) continue;
      const std::uint32_t owner = ix_.streets_[ix_.addressStreet_[*nearest]].town;
      if (owner != t) addAlias(town.name, owner);
    }
  }

  // At most one alias per town and key; the first spelling seen is kept.
  void addAlias(std::string_view name, std::uint32_t town) {
    auto& aliases = ix_.districtsByKey_[matchKey(name)];
    for (const DistrictAlias& a : aliases) {
      if (a.town == town) return;
    }
    aliases.push_back({town, name});
  }

  // Town keys come first, then district keys that are not also town keys, so each place key
  // appears once. The filters are built from these final lists, and the positions they return
  // index them.
  void collectKeys() {
    for (const auto& [key, towns] : ix_.townsByKey_) ix_.placeKeys_.push_back(key);
    for (const auto& [key, aliases] : ix_.districtsByKey_) {
      if (!ix_.townsByKey_.contains(key)) ix_.placeKeys_.push_back(key);
    }
    for (const auto& [key, streets] : ix_.streetsByKey_) ix_.streetKeys_.push_back(key);
    ix_.placeKeyFilter_ = KeyFilter(ix_.placeKeys_);
    ix_.streetKeyFilter_ = KeyFilter(ix_.streetKeys_);
  }

  // postalCounts_ grows in step with towns_, so postalCounts_[t] exists for every town id.
  IndexedTown& newTown(std::string_view name) {
    const auto id = static_cast<std::uint32_t>(ix_.towns_.size());
    IndexedTown& town = ix_.towns_.emplace_back();
    town.name = name;
    town.key = matchKey(name);
    ix_.townsByKey_[town.key].push_back(id);
    postalCounts_.emplace_back();
    // The reference is used at once by callers, since the next emplace_back may reallocate towns_.
    return town;
  }

  // The town of that name nearest to p; a name never seen before starts a town.
  std::uint32_t townFor(std::string_view name, Point p) {
    // The cache is keyed by the view into the map's text, which saves running matchKey again for a
    // repeated name.
    const auto found = townKeyCache_.find(name);
    const std::string& key =
        found != townKeyCache_.end() ? found->second : townKeyCache_[name] = matchKey(name);
    const auto named = ix_.townsByKey_.find(key);
    if (named == ix_.townsByKey_.end()) {
      IndexedTown& town = newTown(name);
      town.centre = p;
      // The new town's id is its position in towns_.
      return static_cast<std::uint32_t>(&town - ix_.towns_.data());
    }
    // The comparison is strict, so ties go to the earliest town id.
    std::uint32_t best = named->second.front();
    for (const std::uint32_t t : named->second) {
      if (units(ix_.towns_[t].centre, p) < units(ix_.towns_[best].centre, p)) best = t;
    }
    return best;
  }

  // Streets are unique per town and key; the first name seen for a key is kept as the street's
  // name.
  std::uint32_t streetFor(std::uint32_t town, std::string_view name) {
    std::string key = matchKey(name);
    auto& streets = ix_.towns_[town].streets;
    const auto found = streets.find(key);
    if (found != streets.end()) return found->second;
    const auto id = static_cast<std::uint32_t>(ix_.streets_.size());
    IndexedStreet& street = ix_.streets_.emplace_back();
    street.town = town;
    street.name = name;
    street.key = key;
    ix_.streetsByKey_[key].push_back(id);
    // key is moved only after being copied into the street and into streetsByKey_.
    streets.emplace(std::move(key), id);
    return id;
  }

  AddressIndex& ix_;
  const CompiledMap& map_;
  std::vector<std::unordered_map<std::string_view, PostalCount>> postalCounts_;  // per town
  std::unordered_map<std::string_view, std::string> townKeyCache_;
};

AddressIndex::AddressIndex(const CompiledMap& map)
    : map_(map),
      addressGrid_(std::make_unique<Grid>(250)),
      segmentGrid_(std::make_unique<Grid>(250)) {
  // numberedStreets_ is read from the file, so numberStreets is not run on load. Numbers and
  // streetTownSize_ are not stored, so prepareSearch is still needed.
  if (Store::load(*this)) {
    prepareSearch();
    return;
  }
  Builder(*this).run();
  prepareSearch();
  numberStreets();
  // save reports nothing; if the file is not written, the next start builds again.
  Store::save(*this);
}

// For each street key, one code per house number and street. Example: street 7 with houses "12",
// "12a", "14" gives codes 24, 25, 28, each paired with 7.
void AddressIndex::numberStreets() {
  numberedStreets_.clear();
  for (const auto& [key, streets] : streetsByKey_) {
    std::vector<std::pair<std::int32_t, std::uint32_t>> entries;
    for (const std::uint32_t s : streets) {
      const IndexedStreet& street = streets_[s];
      if (street.addresses.empty()) entries.emplace_back(NumberedStreets::kWithoutHouses, s);
      for (std::size_t i = 0; i < street.addresses.size(); ++i) {
        const std::int32_t number = street.numbers[i];
        if (number < 0) continue;  // no search asks for a house without a leading number
        const std::string houseKey =
            houseNumberKey(map_.text(map_.addresses()[street.addresses[i]].houseNumber));
        // The suffix flag is set when the normalised house key differs from the bare number: "12"
        // gives code 24, while "12a" gives 25.
        entries.emplace_back(NumberedStreets::code(number, houseKey != std::to_string(number)), s);
      }
    }
    // Stable: within a code the streets keep the order of streetsNamed, and the houses of one
    // street stay next to each other.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Repeated (code, street) pairs, such as two houses "12" on one street, are adjacent after the
    // stable sort and collapse to one entry.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    NumberedStreets& numbered = numberedStreets_[key];
    for (const auto& [code, street] : entries) {
      numbered.codes.push_back(code);
      numbered.streets.push_back(street);
    }
  }
}

// equal_range needs codes ascending. A code that is absent gives an empty span.
std::span<const std::uint32_t> NumberedStreets::streetsWith(std::int32_t code) const {
  const auto [first, last] = std::equal_range(codes.begin(), codes.end(), code);
  return std::span(streets).subspan(first - codes.begin(), last - first);
}

// streetTownSize_ is indexed like streets_, and numbers runs parallel to each street's addresses.
void AddressIndex::prepareSearch() {
  streetTownSize_.clear();
  for (IndexedStreet& street : streets_) {
    const IndexedTown& town = towns_[street.town];
    streetTownSize_.emplace_back(town.population, town.addressCount);
    street.numbers.clear();
    for (const std::uint32_t a : street.addresses) {
      street.numbers.push_back(houseNumberValue(map_.text(map_.addresses()[a].houseNumber)));
    }
  }
  for (auto& [key, streets] : streetsByKey_) {
    // The pairs compare population first, then address count; a stable sort keeps earlier ids
    // first on a tie.
    std::stable_sort(streets.begin(), streets.end(), [&](std::uint32_t a, std::uint32_t b) {
      return streetTownSize_[a] > streetTownSize_[b];
    });
  }
}

AddressIndex::~AddressIndex() = default;

std::optional<std::uint32_t> AddressIndex::streetOfRecord(std::uint32_t record) const {
  // Ids past the end and streets without a town both give nothing.
  if (record >= recordStreet_.size() || recordStreet_[record] < 0) return std::nullopt;
  return static_cast<std::uint32_t>(recordStreet_[record]);
}

namespace {

// Returns a span over the vector stored under the key, or an empty span if the key is absent. The
// span stays valid while that entry is unchanged.
template <typename Map, typename Key>
auto entriesOf(const Map& map, const Key& key) {
  using Span = std::span<const typename Map::mapped_type::value_type>;
  const auto found = map.find(key);
  return found == map.end() ? Span{} : Span{found->second};
}

}  // namespace

std::span<const std::uint32_t> AddressIndex::townsNamed(const std::string& key) const {
  return entriesOf(townsByKey_, key);
}

std::span<const std::uint32_t> AddressIndex::streetsNamedWithNumber(const std::string& key,
                                                                    std::int32_t number,
                                                                    bool withSuffix) const {
  const auto found = numberedStreets_.find(key);
  if (found == numberedStreets_.end()) return {};
  return found->second.streetsWith(NumberedStreets::code(number, withSuffix));
}

std::span<const std::uint32_t> AddressIndex::streetsNamedWithoutHouses(
    const std::string& key) const {
  const auto found = numberedStreets_.find(key);
  if (found == numberedStreets_.end()) return {};
  return found->second.streetsWith(NumberedStreets::kWithoutHouses);
}

std::span<const DistrictAlias> AddressIndex::districtsNamed(const std::string& key) const {
  return entriesOf(districtsByKey_, key);
}

std::span<const PostalArea> AddressIndex::postalAreas(std::string_view code) const {
  // The map is keyed by std::string, so the view is copied for the lookup.
  return entriesOf(postalAreas_, std::string(code));
}

std::span<const std::uint32_t> AddressIndex::streetsNamed(const std::string& key) const {
  return entriesOf(streetsByKey_, key);
}

// A linear scan over the towns sharing this code.
const PostalArea* AddressIndex::postalArea(std::uint32_t town, std::string_view code) const {
  for (const PostalArea& area : postalAreas(code)) {
    if (area.town == town) return &area;
  }
  return nullptr;
}

std::optional<std::uint32_t> AddressIndex::nearestAddress(Point p, double maxUnits) const {
  std::optional<std::uint32_t> best;
  // Starting at maxUnits, a house exactly at maxUnits can still win through the tie rule while
  // best is empty. Ties go to the lowest index, so the result does not depend on the grid's
  // visiting order.
  double bestDistance = maxUnits;
  addressGrid_->visitNear(p, maxUnits, [&](std::uint32_t a) {
    const double d = units(map_.addresses()[a].point, p);
    if (d < bestDistance || (d == bestDistance && (!best || a < *best))) {
      bestDistance = d;
      best = a;
    }
  });
  return best;
}

std::optional<NearestStreet> AddressIndex::nearestStreet(Point p, double maxUnits) const {
  std::optional<NearestStreet> best;
  segmentGrid_->visitNear(p, maxUnits, [&](std::uint32_t s) {
    const auto [record, first] = segments_[s];
    // A segment is the point at first and the point after it.
    const auto ends = map_.points({first, 2});
    const Point q = projected(p, ends[0], ends[1]);
    const double d = units(p, q);
    // The grid may visit segments beyond maxUnits, hence the check. Of equal distances, the first
    // visited is kept.
    if (d <= maxUnits && (!best || d < best->distance)) best = NearestStreet{record, q, d};
  });
  return best;
}

}  // namespace geo
