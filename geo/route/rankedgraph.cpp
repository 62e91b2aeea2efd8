#include "geo/route/rankedgraph.h"

#include <functional>
#include <queue>
#include <utility>

#include "geo/route/contraction.h"
#include "geo/route/inslices.h"

namespace geo {

// One search over ranks, up from a source or (reading the arcs from above backwards) up from
// a target, stalled on demand; the arrays are reused between searches.
struct RankedGraph::Search {
  using Entry = std::pair<Weight, std::uint32_t>;

  explicit Search(std::uint32_t nodeCount) : dist(nodeCount, Weight::infinite()) {}

  void reset() {
    for (const std::uint32_t r : touched) dist[r] = Weight::infinite();
    touched.clear();
    settled.clear();
  }

  void run(const RankedGraph& g, std::span<const SearchEndpoint> starts, bool upward) {
    for (const SearchEndpoint& start : starts) {
      if (start.node >= g.rank_.size() || start.offset.isInfinite()) continue;
      reach(g.rank_[start.node], start.offset);
    }
    while (!queue.empty()) {
      const auto [d, r] = queue.top();
      queue.pop();
      if (dist[r] < d) continue;
      const auto onward = upward ? g.upFrom(r) : g.downInto(r);
      const auto back = upward ? g.downInto(r) : g.upFrom(r);
      if (stalled(back, d)) continue;
      settled.push_back(r);
      for (const Arc& arc : onward) reach(arc.other, d + arc.weight);
    }
  }

  // A node that a higher node already reaches more cheaply lies on no shortest path from
  // this search's starts; expanding it would only widen the search.
  bool stalled(std::span<const Arc> fromAbove, const Weight& d) const {
    for (const Arc& arc : fromAbove) {
      if (dist[arc.other] + arc.weight < d) return true;
    }
    return false;
  }

  void reach(std::uint32_t r, const Weight& d) {
    if (!(d < dist[r])) return;
    if (dist[r].isInfinite()) touched.push_back(r);
    dist[r] = d;
    queue.push({d, r});
  }

  std::vector<Weight> dist;  // by rank
  std::vector<std::uint32_t> touched, settled;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
};

// Search arrays span all nodes; they are kept for the next matrix instead of being made anew.
class RankedGraph::SearchPool {
 public:
  std::unique_ptr<Search> take(std::uint32_t nodeCount) {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return std::make_unique<Search>(nodeCount);
    auto search = std::move(spare_.back());
    spare_.pop_back();
    return search;
  }
  void giveBack(std::unique_ptr<Search> search) {
    search->reset();
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(search));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Search>> spare_;
};

RankedGraph::RankedGraph(const ContractionHierarchy& hierarchy)
    : rank_(hierarchy.ranks().begin(), hierarchy.ranks().end()),
      first_(rank_.size() + 1, 0),
      split_(rank_.size(), 0),
      pool_(std::make_unique<SearchPool>()) {
  const std::uint32_t n = nodeCount();
  std::vector<std::uint32_t> nodeOfRank(n);
  for (std::uint32_t node = 0; node < n; ++node) nodeOfRank[rank_[node]] = node;
  const auto up = hierarchy.upOffsets();
  const auto down = hierarchy.downOffsets();
  arcs_.reserve(hierarchy.arcCount());
  for (std::uint32_t r = 0; r < n; ++r) {
    const std::uint32_t node = nodeOfRank[r];
    first_[r] = static_cast<std::uint32_t>(arcs_.size());
    for (std::uint32_t i = up[node]; i < up[node + 1]; ++i) {
      const auto& arc = hierarchy.upArcList()[i];
      arcs_.push_back({rank_[arc.other], arc.weight});
    }
    split_[r] = static_cast<std::uint32_t>(arcs_.size());
    for (std::uint32_t i = down[node]; i < down[node + 1]; ++i) {
      const auto& arc = hierarchy.downArcList()[i];
      arcs_.push_back({rank_[arc.other], arc.weight});
    }
  }
  first_[n] = static_cast<std::uint32_t>(arcs_.size());
}

RankedGraph::~RankedGraph() = default;

// One backward search per target leaves its settled nodes in buckets, kept flat and grouped
// by rank; one forward search per source then reads the buckets of the nodes it settles.
// The searches of each half are independent of each other and run on all cores.
std::vector<Weight> RankedGraph::table(
    const std::vector<std::vector<SearchEndpoint>>& sources,
    const std::vector<std::vector<SearchEndpoint>>& targets) const {
  struct Reached {
    std::uint32_t rank;
    Weight weight;
  };
  struct BucketEntry {
    std::uint32_t target;
    Weight weight;
  };
  constexpr std::size_t kSearchesPerThread = 16;
  const std::uint32_t n = nodeCount();
  const auto withSearch = [&](auto work) {
    std::unique_ptr<Search> search = pool_->take(n);
    work(*search);
    pool_->giveBack(std::move(search));
  };

  std::vector<std::vector<Reached>> reached(targets.size());
  inSlices(targets.size(), kSearchesPerThread, [&](std::size_t first, std::size_t last) {
    withSearch([&](Search& search) {
      for (std::size_t t = first; t < last; ++t) {
        search.run(*this, targets[t], false);
        reached[t].reserve(search.settled.size());
        for (const std::uint32_t r : search.settled) reached[t].push_back({r, search.dist[r]});
        search.reset();
      }
    });
  });
  // Counting sort by rank: bucketFirst[r] .. bucketFirst[r + 1] are the entries of rank r.
  std::vector<std::uint32_t> bucketFirst(n + 1, 0);
  for (const auto& list : reached) {
    for (const Reached& e : list) ++bucketFirst[e.rank + 1];
  }
  for (std::uint32_t r = 0; r < n; ++r) bucketFirst[r + 1] += bucketFirst[r];
  std::vector<BucketEntry> buckets(bucketFirst[n]);
  {
    std::vector<std::uint32_t> fill(bucketFirst.begin(), bucketFirst.end() - 1);
    for (std::uint32_t t = 0; t < reached.size(); ++t) {
      for (const Reached& e : reached[t]) buckets[fill[e.rank]++] = {t, e.weight};
    }
  }

  std::vector<Weight> result(sources.size() * targets.size(), Weight::infinite());
  inSlices(sources.size(), kSearchesPerThread, [&](std::size_t first, std::size_t last) {
    withSearch([&](Search& search) {
      for (std::size_t s = first; s < last; ++s) {
        search.run(*this, sources[s], true);
        Weight* row = result.data() + s * targets.size();
        for (const std::uint32_t r : search.settled) {
          const Weight up = search.dist[r];
          for (std::uint32_t i = bucketFirst[r]; i < bucketFirst[r + 1]; ++i) {
            const Weight total = up + buckets[i].weight;
            if (total < row[buckets[i].target]) row[buckets[i].target] = total;
          }
        }
        search.reset();
      }
    });
  });
  return result;
}

}  // namespace geo
