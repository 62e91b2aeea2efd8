/*
 * Checks the file that stores a geocoder's address index next to an imported demo map. The first
 * Geocoder over the map must write it, and a second one must read it unchanged and answer every
 * address query exactly as the first did. Damaged, truncated, empty, foreign or older-version
 * files must be replaced by a freshly built file that is byte-identical to the good one. Header
 * edits are re-sealed with a valid checksum, so only the changed field can make the file rejected.
 */
#include "geo/geocode/addressindexstore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "geo/geocode/geocoder.h"
#include "geo/geocode/geocodervariants.h"
#include "geo/map/mapwriter.h"
#include "geo/tests/importedmaps.h"

namespace geo {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every address by its own texts and by the variants dispatchers type, answered alike.
void expectSameAnswers(const CompiledMap& map, const Geocoder& a, const Geocoder& b) {
  for (const AddressRecord& address : map.addresses()) {
    // Each address is asked both in its clean form and in every variant derived from it, so
    // reading back must match building on misspelt queries too.
    const GeocodeQuery clean = addressQuery(map, address);
    std::vector<GeocodeQuery> queries = addressVariants(clean);
    queries.push_back(clean);
    for (const GeocodeQuery& q : queries) {
      const GeocodeResult x = a.search(q), y = b.search(q);
      ASSERT_EQ(x.code, y.code) << q.town << " " << q.street;
      ASSERT_EQ(x.candidates.size(), y.candidates.size()) << q.town << " " << q.street;
      for (std::size_t i = 0; i < x.candidates.size(); ++i) {
        EXPECT_EQ(resultRows(x.candidates[i]), resultRows(y.candidates[i]));
      }
    }
    // Reverse lookups are compared by count only, not by content.
    EXPECT_EQ(a.reverse(address.point).size(), b.reverse(address.point).size());
  }
}

// The file with a header changed by `change` and a header checksum that fits again.
std::string withHeader(std::string file, const std::function<void(char*)>& change) {
  // The checksum covers the 48-byte header with its own four bytes at offset 44 zeroed while it is
  // computed; it is then written there in host byte order.
  constexpr std::size_t kHeaderSize = 48, kCrcAt = 44;
  change(file.data());
  std::memset(file.data() + kCrcAt, 0, sizeof(std::uint32_t));
  const std::uint32_t crc = crc32Of(file.data(), kHeaderSize);
  std::memcpy(file.data() + kCrcAt, &crc, sizeof crc);
  return file;
}

// The same file claiming another map's identity.
std::string anotherMap(std::string file) {
  return withHeader(std::move(file), [](char* header) { header[16] ^= 1; });
}

// The same file claiming the format version before the streets by house number.
std::string firstFormatVersion(std::string file) {
  return withHeader(std::move(file), [](char* header) {
    const std::uint32_t version = 1;
    std::memcpy(header + 8, &version, sizeof version);
  });
}

class AddressIndexStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = testing::importDemoRegion();
    ASSERT_TRUE(demo_->map);
    // The index lies in the map's own root directory, so a fresh import starts without it.
    file_ = (fs::path(demo_->map->rootDirectory()) / "geocoder.zepgeo").string();
  }
  std::unique_ptr<testing::ImportedMap> demo_;
  std::string file_;
};

TEST_F(AddressIndexStoreTest, FirstUseStoresTheIndexAndLaterOnesReadItWithTheSameAnswers) {
  ASSERT_FALSE(fs::exists(file_));
  const Geocoder built(*demo_->map);
  ASSERT_TRUE(fs::exists(file_));
  const std::string stored = contentOf(file_);
  const Geocoder loaded(*demo_->map);
  // If the second Geocoder rebuilt and rewrote the file, the bytes could still match, so this
  // check only rules out a changed file.
  EXPECT_EQ(contentOf(file_), stored);  // read, not written again
  expectSameAnswers(*demo_->map, built, loaded);
  for (const auto& entry : fs::directory_iterator(demo_->map->rootDirectory())) {
    EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
  }
}

// A damaged, cut or foreign file is never read: the index is built anew and stored again.
TEST_F(AddressIndexStoreTest, RebuildsInsteadOfTrustingABadFile) {
  const Geocoder built(*demo_->map);
  const std::string good = contentOf(file_);
  const auto size = good.size();
  struct Case {
    const char* what;
    std::function<std::string(std::string)> spoil;
  };
  // The first two cases flip a bit without fixing the checksum; the last two re-seal the header so
  // that only identity or version is wrong.
  const std::vector<Case> cases = {
      {"payload byte", [](std::string s) { return s[s.size() - 5] ^= 1, s; }},
      {"header byte", [](std::string s) { return s[9] ^= 1, s; }},
      {"cut short", [&](std::string s) { return s.substr(0, size - 8); }},
      {"empty", [](std::string) { return std::string(); }},
      {"another map", anotherMap},
      {"older format version", firstFormatVersion},
  };
  for (const Case& c : cases) {
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.spoil(good);
    const Geocoder again(*demo_->map);
    // The rebuilt file must match the first one byte for byte, so building the index has to give
    // the same bytes every time.
    EXPECT_EQ(contentOf(file_), good) << c.what;
    expectSameAnswers(*demo_->map, built, again);
  }
}

}  // namespace
}  // namespace geo
