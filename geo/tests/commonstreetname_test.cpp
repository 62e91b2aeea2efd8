#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geo/geocode/geocoder.h"
#include "geo/map/compiledmap.h"
#include "geo/map/mapbuilder.h"
#include "geo/tests/geocodertesting.h"
#include "geo/tests/tempdir.h"

namespace geo {
namespace {

using testing::TempDir;

// Eighty villages, each with a "Dorfstraße" of 4 to 8 houses (4 + i % 5), larger villages by
// higher number: every one has house 2, only villages 7 and 33 a house 40, only village 50 a
// "2a". Four more, larger still, have a Dorfstraße without houses. A search without town
// meets more villages than it may show.
class CommonStreetName : public ::testing::Test {
 protected:
  static constexpr int kVillages = 80;
  static constexpr int kWithoutHouses = 4;

  static std::string village(int i) { return "Weiler" + std::to_string(i); }
  static std::uint32_t population(int i) { return i < kVillages ? 100 + 10 * i : 2000 + i; }

  void SetUp() override {
    MapBuilder b;
    for (int i = 0; i < kVillages + kWithoutHouses; ++i) {
      const Point centre{1200000 + 5000 * (i % 10), 6400000 + 5000 * (i / 10)};
      const std::string code = std::to_string(90000 + i);
      b.addPlace({village(i), code, "", PlaceKind::Village, population(i), centre});
      if (i >= kVillages) {
        b.addStreet({"Dorfstraße", village(i), code, {{centre, {centre.x + 300, centre.y}}}});
        continue;
      }
      const auto house = [&](const std::string& number, int at) {
        b.addAddress(
            {"D", code, village(i), "", "Dorfstraße", number, {centre.x + 30 * at, centre.y + 20}});
      };
      for (int n = 1; n <= 4 + i % 5; ++n) house(std::to_string(n), n);
      if (i == 7 || i == 33) house("40", 40);
      if (i == 50) house("2a", 3);
    }
    std::string error;
    ASSERT_TRUE(b.write(dir_.file("map"), error)) << error;
    map_ = CompiledMap::open(dir_.file("map"), error);
    ASSERT_TRUE(map_) << error;
    built_ = std::make_unique<Geocoder>(*map_);
    loaded_ = std::make_unique<Geocoder>(*map_);  // reads the index the first one stored
  }

  TempDir dir_;
  std::unique_ptr<CompiledMap> map_;
  std::unique_ptr<Geocoder> built_, loaded_;
};

// Without town the list shows fifty candidates, best first and among equals the larger
// village first: the houses of the asked number, then the nearest numbers of the other
// villages (one off, two off, ...; a street without houses counts like five off), then
// those whose numbers are all far off.
TEST_F(CommonStreetName, WithoutTownTheListHoldsTheBestFiftyLargerVillagesFirst) {
  // The `count` largest villages that qualify, with this goodness and address class.
  struct Block {
    int count;
    int goodness;
    AddressClass kind;
    std::function<bool(int)> qualifies;
  };
  const auto any = [](int i) { return i < kVillages; };
  const auto except = [](int a, int b) {
    return [=](int i) { return i < kVillages && i != a && i != b; };
  };
  const auto withoutHouses = [](int i) { return i >= kVillages; };
  const auto houses = [](int most) {
    return [=](int i) { return i < kVillages && 4 + i % 5 == most; };
  };
  using enum AddressClass;
  struct Case {
    const char* street;
    std::vector<Block> blocks;
  };
  const std::vector<Case> cases = {
      {"Dorfstraße 2", {{50, 100, HouseNumber, any}}},
      {"Dorfstrase 2", {{50, 95, HouseNumber, any}}},
      {"Dorfstrase 2a",
       {{1, 95, HouseNumber, [](int i) { return i == 50; }},
        {49, 85, OtherHouseNumber, except(50, 50)}}},
      {"Dorfstrase 2b", {{50, 85, OtherHouseNumber, any}}},
      {"Dorfstrase 40",
       {{2, 95, HouseNumber, [](int i) { return i == 7 || i == 33; }},
        {4, 75, Street, withoutHouses},
        {44, 65, OtherHouseNumber, except(7, 33)}}},
      {"Dorfstrase 10",
       {{16, 78, OtherHouseNumber, houses(8)},
        {16, 77, OtherHouseNumber, houses(7)},
        {16, 76, OtherHouseNumber, houses(6)},
        {2, 75, Street, withoutHouses}}},
  };
  for (const Geocoder* geocoder : {built_.get(), loaded_.get()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.street) + (geocoder == built_.get() ? ", built" : ", read back"));
      const GeocodeResult r = geocoder->search({"D", "", "", "", c.street});
      ASSERT_EQ(r.candidates.size(), 50u) << testing::describe(r);
      std::size_t k = 0;
      for (const Block& block : c.blocks) {
        std::vector<int> villages;
        for (int i = kVillages + kWithoutHouses - 1; i >= 0; --i) {
          if (block.qualifies(i)) villages.push_back(i);
        }
        std::stable_sort(villages.begin(), villages.end(),
                         [&](int a, int b) { return population(a) > population(b); });
        ASSERT_GE(villages.size(), std::size_t(block.count));
        for (int n = 0; n < block.count; ++n, ++k) {
          const GeocodeCandidate& hit = r.candidates[k];
          EXPECT_EQ(hit.town, village(villages[n])) << k;
          EXPECT_EQ(hit.street, "Dorfstraße") << k;
          EXPECT_EQ(hit.goodness, block.goodness) << k;
          EXPECT_EQ(hit.classification, block.kind) << k;
          if (block.kind == HouseNumber) {
            EXPECT_EQ(hit.houseNumber,
                      std::string_view(c.street).substr(std::string_view(c.street).rfind(' ') + 1))
                << k;
          }
        }
      }
      EXPECT_EQ(k, 50u);
    }
  }
}

}  // namespace
}  // namespace geo
