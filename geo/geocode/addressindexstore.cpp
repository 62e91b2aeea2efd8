/*
 * Saves the built address index into one file beside the map and reads it back, so later starts
 * skip the build. The payload is a flat run of 32-bit words that Words writes and Reader reads in
 * one fixed order. Names are stored as offsets into the map's text, so they stay views into the
 * map. A 48-byte header carries a magic, the format version, the map identity, the payload length
 * and CRCs of payload and header, and readPayload rejects the file on any mismatch. load checks
 * every count, id and offset as it fills the index, clears the index on any failure, and
 * recomputes keys and name lookups with matchKey instead of reading them.
 */
#include "geo/geocode/addressindexstore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "geo/geocode/addressgrid.h"
#include "geo/geocode/textnormal.h"
#include "geo/map/mapwriter.h"

namespace geo {

namespace {

constexpr std::array<char, 8> kMagic = {'Z', 'E', 'P', 'G', 'E', 'O', '\r', '\n'};
// Goes up whenever the stored arrays or the way the index is built change.
constexpr std::uint32_t kFormatVersion = 2;
// Written in place of -1 for street records without a street.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Written and read as raw bytes, so its layout is pinned at 48 bytes and the byte order is that of
// the machine.
struct Header {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t reserved;
  MapIdentity map;
  std::uint64_t payloadWords;
  std::uint32_t payloadCrc;
  std::uint32_t headerCrc;  // over this header with the field set to 0
};
static_assert(sizeof(Header) == 48);

// Taken by value, so zeroing headerCrc leaves the caller's header untouched.
std::uint32_t headerCrcOf(Header h) {
  h.headerCrc = 0;
  return crc32Of(&h, sizeof h);
}

class Words {
 public:
  void put(std::uint32_t word) { words_.push_back(word); }
  void put(std::int32_t word) { words_.push_back(static_cast<std::uint32_t>(word)); }
  // Sizes and counts are stored in one 32-bit word each.
  void put(std::size_t word) { words_.push_back(static_cast<std::uint32_t>(word)); }
  void put(Point p) { put(p.x), put(p.y); }
  void put(const std::vector<std::uint32_t>& list) {
    put(list.size());
    words_.insert(words_.end(), list.begin(), list.end());
  }
  // Text is its byte length followed by the bytes, padded to whole words: "abcde" (5 bytes) takes
  // 2 words after the length.
  void put(std::string_view text) {
    put(text.size());
    const std::size_t at = words_.size();
    // resize fills with zeros, so the padding bytes, and with them the payload CRC, are always the
    // same.
    words_.resize(at + (text.size() + 3) / 4, 0);
    if (!text.empty()) std::memcpy(words_.data() + at, text.data(), text.size());
  }
  const std::vector<std::uint32_t>& words() const { return words_; }

 private:
  std::vector<std::uint32_t> words_;
};

// Reads what Words wrote; every read fails once the words run out.
class Reader {
 public:
  explicit Reader(std::span<const std::uint32_t> words) : words_(words) {}
  bool get(std::uint32_t& word) {
    if (pos_ >= words_.size()) return false;
    word = words_[pos_++];
    return true;
  }
  bool get(std::int32_t& word) {
    std::uint32_t w = 0;
    if (!get(w)) return false;
    word = static_cast<std::int32_t>(w);
    return true;
  }
  bool get(Point& p) { return get(p.x) && get(p.y); }
  // A list of ids, each below `limit`.
  bool get(std::vector<std::uint32_t>& list, std::size_t limit) {
    std::uint32_t count = 0;
    // The count is checked against the words left before copying, so a corrupt count fails instead
    // of reading past the end.
    if (!get(count) || count > words_.size() - pos_) return false;
    list.assign(words_.begin() + pos_, words_.begin() + pos_ + count);
    pos_ += count;
    return std::all_of(list.begin(), list.end(), [&](std::uint32_t id) { return id < limit; });
  }
  bool get(std::string& text) {
    std::uint32_t size = 0;
    // The arithmetic is 64-bit, so a size near the 32-bit limit cannot wrap when 3 is added.
    if (!get(size) || (std::uint64_t{size} + 3) / 4 > words_.size() - pos_) return false;
    text.assign(reinterpret_cast<const char*>(words_.data() + pos_), size);
    pos_ += (std::size_t{size} + 3) / 4;
    return true;
  }
  bool atEnd() const { return pos_ == words_.size(); }

 private:
  std::span<const std::uint32_t> words_;
  std::size_t pos_ = 0;
};

using Cells = std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>;

// The arrays in a fixed order; reading fills a fresh index and checks as it goes.
class IndexCodec {
 public:
  // textId stores a view as its distance from base_, the start of text 0; load turns it back into
  // a view with map_.text(id).
  explicit IndexCodec(const CompiledMap& map) : map_(map), base_(map.text(0).data()) {}

  std::uint32_t textId(std::string_view text) const {
    // Empty text is stored as id 0, whatever its pointer.
    return text.empty() ? 0 : static_cast<std::uint32_t>(text.data() - base_);
  }
  // A text id of the map, as a view; nothing for ids outside the texts.
  bool text(std::uint32_t id, std::string_view& out) const {
    out = map_.text(id);
    // Id 0 stands for empty text; any other id must give non-empty text, or the read fails.
    return id == 0 || !out.empty();
  }

  static void putCells(Words& w, const Cells& cells) {
    w.put(cells.size());
    for (const auto& [key, items] : cells) {
      // The 64-bit cell key is split into two words, low word first.
      w.put(static_cast<std::uint32_t>(key)), w.put(static_cast<std::uint32_t>(key >> 32));
      w.put(items);
    }
  }
  static bool getCells(Reader& r, Cells& cells, std::size_t limit) {
    std::uint32_t count = 0;
    if (!r.get(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t low = 0, high = 0;
      std::vector<std::uint32_t> items;
      if (!r.get(low) || !r.get(high) || !r.get(items, limit)) return false;
      cells.emplace((std::uint64_t{high} << 32) | low, std::move(items));
    }
    return true;
  }

 private:
  const CompiledMap& map_;
  const char* base_;
};

}  // namespace

std::string AddressIndex::Store::path(const CompiledMap& map) {
  return (std::filesystem::path(map.rootDirectory()) / "geocoder.zepgeo").string();
}

namespace {

// Everything but the grids, in the order the load reads it.
void putIndex(Words& w, const IndexCodec& codec, const std::vector<IndexedTown>& towns,
              const std::vector<IndexedStreet>& streets) {
  // Per town: name id, place, centre, population, address count, then its postal codes. Keys and
  // street maps are not stored; load rebuilds them.
  w.put(towns.size());
  for (const IndexedTown& t : towns) {
    w.put(codec.textId(t.name)), w.put(t.place), w.put(t.centre), w.put(t.population);
    w.put(t.addressCount), w.put(t.postalCodes.size());
    for (const std::string_view code : t.postalCodes) w.put(codec.textId(code));
  }
  w.put(streets.size());
  for (const IndexedStreet& s : streets) {
    // Per street: town, name id, addresses, records. The key and numbers are recomputed after
    // loading.
    w.put(s.town), w.put(codec.textId(s.name)), w.put(s.addresses), w.put(s.records);
  }
}

}  // namespace

// The write order here must match the read order in load exactly.
void AddressIndex::Store::save(const AddressIndex& ix) {
  const IndexCodec codec(ix.map_);
  Words w;
  putIndex(w, codec, ix.towns_, ix.streets_);
  w.put(ix.addressStreet_);
  w.put(ix.recordStreet_.size());
  for (const std::int64_t s : ix.recordStreet_)
    w.put(s < 0 ? kNone : static_cast<std::uint32_t>(s));
  w.put(ix.districtsByKey_.size());
  for (const auto& [key, aliases] : ix.districtsByKey_) {
    w.put(aliases.size());
    for (const DistrictAlias& a : aliases) w.put(a.town), w.put(codec.textId(a.name));
  }
  w.put(ix.postalAreas_.size());
  for (const auto& [code, areas] : ix.postalAreas_) {
    w.put(areas.size());
    for (const PostalArea& a : areas) w.put(a.town), w.put(codec.textId(a.code)), w.put(a.point);
  }
  // Place keys first, then street keys.
  for (const auto* keys : {&ix.placeKeys_, &ix.streetKeys_}) {
    w.put(keys->size());
    for (const std::string& key : *keys) w.put(std::string_view(key));
  }
  // Both grids come before the segments. load can check segment cell items only once the segments
  // have been read.
  IndexCodec::putCells(w, ix.addressGrid_->cells());
  IndexCodec::putCells(w, ix.segmentGrid_->cells());
  w.put(ix.segments_.size());
  for (const auto& [record, first] : ix.segments_) w.put(record), w.put(first);
  // Written last; load reads it last through getNumberedStreets.
  w.put(ix.numberedStreets_.size());
  for (const auto& [key, numbered] : ix.numberedStreets_) {
    w.put(std::string_view(key));
    w.put(numbered.codes.size());
    for (const std::int32_t code : numbered.codes) w.put(code);
    w.put(numbered.streets);
  }

  // Value-initialising zeroes the reserved field and any padding, so the header CRC is always the
  // same.
  Header header{};
  header.magic = kMagic;
  header.version = kFormatVersion;
  header.map = ix.map_.identity();
  header.payloadWords = w.words().size();
  header.payloadCrc = crc32Of(w.words().data(), w.words().size() * sizeof(std::uint32_t));
  header.headerCrc = headerCrcOf(header);
  const std::string target = path(ix.map_);
  // Writing to a per-process temporary file and renaming it means readers see either the old file
  // or the whole new one, and two processes saving at once write separate files.
  const std::string temporary = target + "." + std::to_string(::getpid()) + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(w.words().data()),
            static_cast<std::streamsize>(w.words().size() * sizeof(std::uint32_t)));
  out.close();
  std::error_code ec;
  // The rename happens only when every write succeeded; otherwise the temporary file is removed
  // and the error is dropped.
  if (out) std::filesystem::rename(temporary, target, ec);
  if (!out || ec) std::filesystem::remove(temporary, ec);
}

namespace {

// An empty vector means the file is unusable, and load then reports failure.
std::vector<std::uint32_t> readPayload(const CompiledMap& map, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // The file's length must equal the header plus payloadWords words, so a truncated or padded file
  // is refused before anything is allocated.
  if (ec || header.magic != kMagic || header.headerCrc != headerCrcOf(header) ||
      header.version != kFormatVersion || !(header.map == map.identity()) ||
      size != sizeof header + header.payloadWords * sizeof(std::uint32_t)) {
    return {};
  }
  // The allocation is bounded by the real file size checked above.
  std::vector<std::uint32_t> words(header.payloadWords);
  if (!in.read(reinterpret_cast<char*>(words.data()),
               static_cast<std::streamsize>(words.size() * sizeof(std::uint32_t))) ||
      crc32Of(words.data(), words.size() * sizeof(std::uint32_t)) != header.payloadCrc) {
    return {};
  }
  return words;
}

}  // namespace

bool AddressIndex::Store::load(AddressIndex& ix) {
  const std::vector<std::uint32_t> words = readPayload(ix.map_, path(ix.map_));
  if (words.empty()) return false;
  Reader r(words);
  const IndexCodec codec(ix.map_);
  const auto addressCount = ix.map_.addresses().size();
  const auto recordCount = ix.map_.streets().size();
  // Clears everything that reading may have filled, so the constructor builds on an empty index.
  // The key filters are set only after a full read, so they are not touched here.
  const auto fail = [&] {
    ix.towns_.clear(), ix.streets_.clear(), ix.addressStreet_.clear(), ix.recordStreet_.clear();
    ix.townsByKey_.clear(), ix.districtsByKey_.clear(), ix.postalAreas_.clear();
    ix.streetsByKey_.clear(), ix.placeKeys_.clear(), ix.streetKeys_.clear(), ix.segments_.clear();
    ix.numberedStreets_.clear();
    ix.addressGrid_->setCells({}), ix.segmentGrid_->setCells({});
    return false;
  };
  // No count may exceed the total words, since each element takes at least one word; that also
  // bounds every resize.
  const auto count = [&](std::uint32_t& n, std::size_t atMost) { return r.get(n) && n <= atMost; };
  std::uint32_t n = 0;
  if (!count(n, words.size())) return fail();
  ix.towns_.resize(n);
  for (std::uint32_t t = 0; t < n; ++t) {
    IndexedTown& town = ix.towns_[t];
    std::uint32_t name = 0, codes = 0;
    // place must be -1 or a valid place index.
    if (!r.get(name) || !codec.text(name, town.name) || !r.get(town.place) || town.place < -1 ||
        town.place >= static_cast<std::int64_t>(ix.map_.places().size()) || !r.get(town.centre) ||
        !r.get(town.population) || !r.get(town.addressCount) || !count(codes, words.size())) {
      return fail();
    }
    for (std::uint32_t c = 0; c < codes; ++c) {
      std::uint32_t id = 0;
      if (!r.get(id) || !codec.text(id, town.postalCodes.emplace_back())) return fail();
    }
    // Keys are recomputed with matchKey, so stored key lists stay consistent only while matchKey
    // gives the same results as at save.
    town.key = matchKey(town.name);
    ix.townsByKey_[town.key].push_back(t);
  }
  if (!count(n, words.size())) return fail();
  ix.streets_.resize(n);
  for (std::uint32_t s = 0; s < n; ++s) {
    IndexedStreet& street = ix.streets_[s];
    std::uint32_t name = 0;
    if (!r.get(street.town) || street.town >= ix.towns_.size() || !r.get(name) ||
        !codec.text(name, street.name) || !r.get(street.addresses, addressCount) ||
        !r.get(street.records, recordCount)) {
      return fail();
    }
    street.key = matchKey(street.name);
    ix.streetsByKey_[street.key].push_back(s);
    // Rebuilds the town's street key -> street id map that the file does not hold.
    ix.towns_[street.town].streets.emplace(street.key, s);
  }
  const auto streetCount = ix.streets_.size();
  if (!r.get(ix.addressStreet_, streetCount) || ix.addressStreet_.size() != addressCount) {
    return fail();
  }
  std::vector<std::uint32_t> recordStreets;
  // The limit of kNone + 1 lets kNone through; each entry is then checked against the street
  // count.
  if (!r.get(recordStreets, kNone + std::size_t{1}) || recordStreets.size() != recordCount) {
    return fail();
  }
  for (const std::uint32_t s : recordStreets) {
    if (s != kNone && s >= streetCount) return fail();
    ix.recordStreet_.push_back(s == kNone ? -1 : std::int64_t{s});
  }
  if (!count(n, words.size())) return fail();
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uint32_t aliases = 0;
    // Empty lists are refused because the list's key is taken from its first entry.
    if (!count(aliases, words.size()) || aliases == 0) return fail();
    std::vector<DistrictAlias> list(aliases);
    for (DistrictAlias& a : list) {
      std::uint32_t name = 0;
      if (!r.get(a.town) || a.town >= ix.towns_.size() || !r.get(name) ||
          !codec.text(name, a.name)) {
        return fail();
      }
    }
    // The map key is recomputed from the first alias's name.
    ix.districtsByKey_.emplace(matchKey(list.front().name), std::move(list));
  }
  if (!count(n, words.size())) return fail();
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uint32_t areas = 0;
    if (!count(areas, words.size()) || areas == 0) return fail();
    std::vector<PostalArea> list(areas);
    for (PostalArea& a : list) {
      std::uint32_t code = 0;
      if (!r.get(a.town) || a.town >= ix.towns_.size() || !r.get(code) ||
          !codec.text(code, a.code) || !r.get(a.point)) {
        return fail();
      }
    }
    // The map key is the first area's code.
    ix.postalAreas_.emplace(std::string(list.front().code), std::move(list));
  }
  for (auto* keys : {&ix.placeKeys_, &ix.streetKeys_}) {
    if (!count(n, words.size())) return fail();
    keys->resize(n);
    for (std::string& key : *keys) {
      if (!r.get(key)) return fail();
    }
  }
  // Every list must hold streets of its own key, codes ascending.
  const auto getNumberedStreets = [&] {
    std::uint32_t keys = 0;
    // There must be exactly one list per street key.
    if (!r.get(keys) || keys != ix.streetsByKey_.size()) return false;
    for (std::uint32_t k = 0; k < keys; ++k) {
      std::string key;
      std::uint32_t entries = 0;
      if (!r.get(key) || !ix.streetsByKey_.contains(key) || !count(entries, words.size())) {
        return false;
      }
      NumberedStreets numbered;
      numbered.codes.resize(entries);
      for (std::int32_t& code : numbered.codes) {
        if (!r.get(code)) return false;
      }
      if (!r.get(numbered.streets, ix.streets_.size()) || numbered.streets.size() != entries ||
          !std::is_sorted(numbered.codes.begin(), numbered.codes.end()) ||
          !std::all_of(numbered.streets.begin(), numbered.streets.end(),
                       [&](std::uint32_t s) { return ix.streets_[s].key == key; }) ||
          !ix.numberedStreets_.emplace(std::move(key), std::move(numbered)).second) {
        return false;
      }
    }
    return true;
  };
  Cells addressCells, segmentCells;
  // Segments come after their grid in the file; the grid's items are checked against them.
  if (!IndexCodec::getCells(r, addressCells, addressCount) ||
      !IndexCodec::getCells(r, segmentCells, kNone)) {
    return fail();
  }
  std::uint32_t segments = 0;
  if (!count(segments, words.size())) return fail();
  for (std::uint32_t i = 0; i < segments; ++i) {
    std::uint32_t record = 0, first = 0;
    if (!r.get(record) || !r.get(first) || record >= recordCount) return fail();
    bool inside = false;
    // The segment's first point and the point after it must both lie in one part of its record.
    for (const PointRange& part : ix.map_.ranges(ix.map_.streets()[record].parts)) {
      inside =
          inside || (first >= part.first && first + 1 < part.first + std::uint64_t{part.count});
    }
    if (!inside) return fail();
    ix.segments_.push_back({record, first});
  }
  for (const auto& [key, items] : segmentCells) {
    for (const std::uint32_t item : items) {
      if (item >= ix.segments_.size()) return fail();
    }
  }
  // Words left over after the last list also reject the file.
  if (!getNumberedStreets() || !r.atEnd()) return fail();
  ix.addressGrid_->setCells(std::move(addressCells));
  ix.segmentGrid_->setCells(std::move(segmentCells));
  // The filters are built from the loaded keys, as collectKeys does after a build.
  ix.placeKeyFilter_ = KeyFilter(ix.placeKeys_);
  ix.streetKeyFilter_ = KeyFilter(ix.streetKeys_);
  return true;
}

}  // namespace geo
