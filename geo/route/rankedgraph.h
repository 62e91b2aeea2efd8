#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "geo/route/routeweight.h"

namespace geo {

class ContractionHierarchy;
struct SearchEndpoint;

// A contraction hierarchy's arcs as many-to-many searches read them: nodes numbered by rank,
// each node's upward arcs followed by the arcs from higher nodes into it, and nothing but the
// other end and the weight. Every search of a matrix climbs into the same few thousand top
// nodes; numbered by rank these lie together in memory, and each settled node reads one
// short run of arcs for both its expansion and its stall test.
class RankedGraph {
 public:
  struct Arc {
    std::uint32_t other;  // rank of the arc's other end
    Weight weight;
  };
  static_assert(sizeof(Arc) == 16);

  explicit RankedGraph(const ContractionHierarchy& hierarchy);
  ~RankedGraph();
  RankedGraph(const RankedGraph&) = delete;
  RankedGraph& operator=(const RankedGraph&) = delete;

  // Weights from every source group to every target group, row by row; a group stands for
  // one point and holds its ways onto the graph (endpoints by node id).
  std::vector<Weight> table(const std::vector<std::vector<SearchEndpoint>>& sources,
                            const std::vector<std::vector<SearchEndpoint>>& targets) const;

 private:
  struct Search;
  class SearchPool;

  std::uint32_t nodeCount() const { return static_cast<std::uint32_t>(rank_.size()); }
  std::span<const Arc> upFrom(std::uint32_t rank) const {
    return {arcs_.data() + first_[rank], arcs_.data() + split_[rank]};
  }
  std::span<const Arc> downInto(std::uint32_t rank) const {
    return {arcs_.data() + split_[rank], arcs_.data() + first_[rank + 1]};
  }

  std::vector<std::uint32_t> rank_;   // by node id
  std::vector<std::uint32_t> first_;  // by rank: where its upward arcs start
  std::vector<std::uint32_t> split_;  // by rank: where its arcs from above start
  std::vector<Arc> arcs_;
  std::unique_ptr<SearchPool> pool_;
};

}  // namespace geo
