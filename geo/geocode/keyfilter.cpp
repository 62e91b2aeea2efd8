/*
 * Narrows a list of keys to those that might lie within a given number of edits of a query, ahead
 * of an exact distance check. The constructor files each key as a 64-bit letter set with its
 * length and list position, sorts these by length, and records where each length starts.
 * candidates scans only the lengths within the edit count of the query's length. It keeps keys
 * whose letter sets differ from the query's by at most that many bits each way, and returns their
 * positions in ascending order.
 */
#include "geo/geocode/keyfilter.h"

#include <algorithm>

namespace geo {

std::uint64_t KeyFilter::lettersOf(std::string_view key) {
  std::uint64_t letters = 0;
  // Each byte sets the bit of its value modulo 64, so different bytes can share a bit ('a' is 97
  // and '!' is 33, both bit 33). The set records which letters occur, not how often.
  for (const char c : key) letters |= std::uint64_t{1} << (static_cast<unsigned char>(c) % 64);
  return letters;
}

namespace {

// Whether at most n bits are set; a few steps of clearing the lowest bit, cheaper than
// counting them all for the small n of typos.
bool atMostBits(std::uint64_t bits, int n) {
  for (int i = 0; i < n && bits != 0; ++i) bits &= bits - 1;
  return bits == 0;
}

}  // namespace

KeyFilter::KeyFilter(const std::vector<std::string>& keys) {
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    byLength_.push_back({lettersOf(keys[i]), static_cast<std::uint32_t>(keys[i].size()), i});
  }
  std::sort(byLength_.begin(), byLength_.end(), [](const Entry& a, const Entry& b) {
    return a.length != b.length ? a.length < b.length : a.position < b.position;
  });
  const std::uint32_t longest = byLength_.empty() ? 0 : byLength_.back().length;
  // lengthStart_[L] is the first entry of length L or more. The extra slot makes
  // lengthStart_[longest + 1] equal the entry count. For example, lengths 3, 3, 5 give
  // 0,0,0,0,2,2,3.
  lengthStart_.assign(longest + 2, 0);
  std::uint32_t at = 0;
  for (std::uint32_t length = 0; length <= longest + 1; ++length) {
    while (at < byLength_.size() && byLength_[at].length < length) ++at;
    lengthStart_[length] = at;
  }
}

std::vector<std::uint32_t> KeyFilter::candidates(std::string_view key, int edits) const {
  std::vector<std::uint32_t> found;
  if (byLength_.empty() || edits < 0) return found;
  const auto size = static_cast<std::int64_t>(key.size());
  const auto longest = static_cast<std::int64_t>(lengthStart_.size()) - 2;
  // A query longer than the longest key plus edits makes shortest exceed upTo, so nothing is
  // returned.
  const std::int64_t shortest = std::max<std::int64_t>(0, size - edits);
  const std::int64_t upTo = std::min(longest, size + edits);
  if (shortest > upTo) return found;
  const std::uint64_t letters = lettersOf(key);
  const auto begin = byLength_.begin() + lengthStart_[shortest];
  const auto end = byLength_.begin() + lengthStart_[upTo + 1];
  for (auto entry = begin; entry != end; ++entry) {
    // An insertion, deletion, substitution or swap adds at most one letter to a set and removes at
    // most one. A key within edits therefore passes both tests, while some keys that pass may
    // still be farther away.
    if (atMostBits(entry->letters & ~letters, edits) &&
        atMostBits(letters & ~entry->letters, edits)) {
      found.push_back(entry->position);
    }
  }
  // Entries come out ordered by length first, so this restores position order.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace geo
