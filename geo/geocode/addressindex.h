#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geo/geocode/keyfilter.h"
#include "geo/map/compiledmap.h"

namespace geo {

// A town as the geocoder knows it: a place of the map, or a town name of addresses and
// streets that has no place. Two places of one name stay two towns.
struct IndexedTown {
  std::string_view name;
  std::string key;
  std::int32_t place = -1;  // its place record, -1 when only addresses and streets name it
  Point centre;
  std::uint32_t population = 0;
  std::vector<std::string_view> postalCodes;               // most used first
  std::unordered_map<std::string, std::uint32_t> streets;  // street key -> street entry
  std::uint32_t addressCount = 0;
};

// One street of one town; it may run through several postal codes.
struct IndexedStreet {
  std::uint32_t town = 0;
  std::string_view name;
  std::string key;
  std::vector<std::uint32_t> addresses;  // by house number
  std::vector<std::int32_t> numbers;     // the leading number of each of them, for searching
  std::vector<std::uint32_t> records;    // its street records (lines)
};

// The streets of one name listed by their houses: for each leading number of a house, twice
// the number for the bare number and one more for a number with more after it, the streets
// that have one; the smallest code for the streets without houses. Codes ascending, then the
// streets as streetsNamed lists them (larger towns first).
struct NumberedStreets {
  static constexpr std::int32_t kWithoutHouses = std::numeric_limits<std::int32_t>::min();
  static std::int32_t code(std::int32_t number, bool withSuffix) {
    return 2 * number + (withSuffix ? 1 : 0);
  }
  std::span<const std::uint32_t> streetsWith(std::int32_t code) const;

  std::vector<std::int32_t> codes;
  std::vector<std::uint32_t> streets;
};

// A name that stands for a part of a town: an address's district, a suburb, or a village
// whose addresses carry the name of the municipality.
struct DistrictAlias {
  std::uint32_t town = 0;
  std::string_view name;
};

// The part of a town under one postal code, with a point to show for it.
struct PostalArea {
  std::uint32_t town = 0;
  std::string_view code;
  Point point;
};

struct NearestStreet {
  std::uint32_t record = 0;
  Point point;  // the nearest point of its line
  double distance = 0;
};

// Search structures over the addresses, streets and places of a compiled map, built in
// a few passes on the first use of a map and stored beside it (`geocoder.zepgeo`, checked
// like the map and bound to its identity), so that later starts read them back. The map
// must outlive the index: names are views into it.
class AddressIndex {
 public:
  explicit AddressIndex(const CompiledMap& map);
  ~AddressIndex();
  AddressIndex(const AddressIndex&) = delete;
  AddressIndex& operator=(const AddressIndex&) = delete;

  const CompiledMap& map() const { return map_; }
  const std::vector<IndexedTown>& towns() const { return towns_; }
  const std::vector<IndexedStreet>& streets() const { return streets_; }
  std::uint32_t streetOfAddress(std::uint32_t address) const { return addressStreet_[address]; }
  // The street entry of a street record, or nothing for a street without a town.
  std::optional<std::uint32_t> streetOfRecord(std::uint32_t record) const;

  std::span<const std::uint32_t> townsNamed(const std::string& key) const;
  std::span<const DistrictAlias> districtsNamed(const std::string& key) const;
  std::span<const PostalArea> postalAreas(std::string_view code) const;
  // Streets of that key, those of larger towns first (population, then addresses).
  std::span<const std::uint32_t> streetsNamed(const std::string& key) const;
  // Streets of that key with a house of that leading number, either the bare number ("12")
  // or the number with more after it ("12a", "12-14"); larger towns first. A name shared by
  // thousands of villages is thus looked up only where the house can be.
  std::span<const std::uint32_t> streetsNamedWithNumber(const std::string& key, std::int32_t number,
                                                        bool withSuffix) const;
  // Streets of that key without houses, larger towns first.
  std::span<const std::uint32_t> streetsNamedWithoutHouses(const std::string& key) const;
  // Population and address count of a street's town, from a compact array: searches rank
  // hundreds of streets of a common name by it.
  std::pair<std::uint32_t, std::uint32_t> townSizeOfStreet(std::uint32_t street) const {
    return streetTownSize_[street];
  }
  // All town and district keys, and all street keys, for typo-tolerant scans.
  const std::vector<std::string>& placeKeys() const { return placeKeys_; }
  const std::vector<std::string>& streetKeys() const { return streetKeys_; }
  // Positions in placeKeys() and streetKeys() of the keys that may be within `edits` of key.
  std::vector<std::uint32_t> placeKeysNear(std::string_view key, int edits) const {
    return placeKeyFilter_.candidates(key, edits);
  }
  std::vector<std::uint32_t> streetKeysNear(std::string_view key, int edits) const {
    return streetKeyFilter_.candidates(key, edits);
  }

  // The postal area of a town under a code, if the town has that code.
  const PostalArea* postalArea(std::uint32_t town, std::string_view code) const;

  // Nearest address and nearest street line within a distance in map units.
  std::optional<std::uint32_t> nearestAddress(Point p, double maxUnits) const;
  std::optional<NearestStreet> nearestStreet(Point p, double maxUnits) const;

 private:
  class Builder;
  class Grid;
  class Store;  // the stored form, in addressindexstore.cpp

  // What searches need beyond the index proper: worked out after building or reading it.
  void prepareSearch();
  // The streets by house number of every street key; needs prepareSearch() first.
  void numberStreets();

  const CompiledMap& map_;
  std::vector<IndexedTown> towns_;
  std::vector<IndexedStreet> streets_;
  std::vector<std::uint32_t> addressStreet_;
  std::vector<std::int64_t> recordStreet_;  // -1 for streets without a town
  std::unordered_map<std::string, std::vector<std::uint32_t>> townsByKey_;
  std::unordered_map<std::string, std::vector<DistrictAlias>> districtsByKey_;
  std::unordered_map<std::string, std::vector<PostalArea>> postalAreas_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> streetsByKey_;
  std::unordered_map<std::string, NumberedStreets> numberedStreets_;
  std::vector<std::string> placeKeys_;
  std::vector<std::string> streetKeys_;
  KeyFilter placeKeyFilter_;
  KeyFilter streetKeyFilter_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> streetTownSize_;
  std::unique_ptr<Grid> addressGrid_;
  std::unique_ptr<Grid> segmentGrid_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> segments_;  // record, index in Points
};

}  // namespace geo
