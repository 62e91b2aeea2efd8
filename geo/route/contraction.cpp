/*
 * Builds a contraction hierarchy from directed arcs, validates one loaded from arrays, and answers
 * shortest-path queries on it. Builder keeps live out and in lists and contracts nodes by a lazily
 * refreshed priority. It adds a shortcut wherever a bounded witness search finds no equally short
 * path avoiding the node. It then moves the node's remaining arcs into its up and down lists,
 * which finish flattens into offset arrays. A query runs an upward search from the sources and a
 * downward one into the targets, using Search objects from a pool. It takes the cheapest node
 * settled by both and unpacks shortcuts into edges through each arc's middle node.
 */
#include "geo/route/contraction.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "geo/route/inslices.h"
#include "geo/route/rankedgraph.h"

namespace geo {

namespace {

using Arc = ContractionHierarchy::Arc;
using QueueEntry = std::pair<Weight, std::uint32_t>;
using MinQueue = std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>>;

// A witness search that runs longer than this gives up and the shortcut is added anyway:
// a superfluous shortcut costs a little space, a missing one a wrong answer.
constexpr std::size_t kWitnessSettleLimit = 500;
// A shorter search finds fewer witnesses, so an estimate may count more shortcuts than contract
// later adds.
constexpr std::size_t kEstimateSettleLimit = 50;

// Entry i is where list i starts in the flattened array, followed by one entry for the total.
// Lists of sizes 2, 0, 3 give 0, 2, 2, 5.
std::vector<std::uint32_t> offsetsOf(const std::vector<std::vector<Arc>>& lists) {
  std::vector<std::uint32_t> first{0};
  for (const auto& list : lists) first.push_back(first.back() + list.size());
  return first;
}

// Concatenates in node order, matching offsetsOf.
std::vector<Arc> flatten(std::vector<std::vector<Arc>>& lists) {
  std::vector<Arc> all;
  for (auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

}  // namespace

class ContractionHierarchy::Builder {
 public:
  Builder(std::uint32_t nodeCount, std::span<const GraphArc> arcs)
      : out_(nodeCount),
        in_(nodeCount),
        up_(nodeCount),
        down_(nodeCount),
        contracted_(nodeCount, false),
        contractedNeighbours_(nodeCount, 0),
        depth_(nodeCount, 0),
        rank_(nodeCount, 0),
        witness_(nodeCount) {
    for (const GraphArc& a : arcs) {
      // Self-loops and arcs naming nodes outside the graph are dropped. Parallel arcs collapse to
      // the lightest in addOrImprove, and kNoNode as middle marks an original edge.
      if (a.from != a.to && a.from < nodeCount && a.to < nodeCount) {
        addOrImprove(a.from, a.to, a.weight, kNoNode, a.edge);
      }
    }
  }

  ContractionHierarchy run() {
    MinQueue order;
    const std::vector<Weight> initial = initialPriorities();
    for (std::uint32_t v = 0; v < rank_.size(); ++v) order.push({initial[v], v});
    std::uint32_t nextRank = 0;
    while (!order.empty()) {
      const std::uint32_t v = order.top().second;
      order.pop();
      // A node may sit in the queue more than once after being pushed back, so entries for
      // contracted nodes are skipped.
      if (contracted_[v]) continue;
      // Priorities go stale as neighbours are contracted: recompute, and put the node back
      // when it is no longer the cheapest.
      const Weight current = priorityWeight(v, witness_);
      if (!order.empty() && order.top().first < current) {
        order.push({current, v});
        continue;
      }
      // Ranks follow contraction order, so nodes contracted later rank higher.
      contract(v, nextRank++);
    }
    return finish();
  }

 private:
  ContractionHierarchy finish() {
    ContractionHierarchy ch;
    ch.rank_ = std::move(rank_);
    ch.upFirst_ = offsetsOf(up_);
    ch.downFirst_ = offsetsOf(down_);
    ch.upArcs_ = flatten(up_);
    ch.downArcs_ = flatten(down_);
    // Made from ch once all of its arrays are in place.
    ch.ranked_ = std::make_shared<const RankedGraph>(ch);
    return ch;
  }

  struct Shortcut {
    std::uint32_t from, to;
    Weight weight;
  };

  // What one witness search needs; each thread has its own.
  struct Witness {
    explicit Witness(std::uint32_t nodeCount)
        : dist(nodeCount, Weight::infinite()), isTarget(nodeCount, false) {}
    std::vector<Weight> dist;
    std::vector<bool> isTarget;
    std::vector<std::uint32_t> touched;
    MinQueue queue;
  };

  // The first priorities of all nodes only read the graph, so they are worked out on all
  // cores; this is a good part of the whole build.
  std::vector<Weight> initialPriorities() {
    const auto nodeCount = static_cast<std::uint32_t>(rank_.size());
    std::vector<Weight> priorities(nodeCount);
    constexpr std::size_t kNodesPerThread = 10000;
    // Each slice has its own Witness, since a search writes dist, isTarget and touched. The graph
    // lists are only read here.
    inSlices(nodeCount, kNodesPerThread, [&](std::size_t first, std::size_t last) {
      Witness witness(nodeCount);
      for (std::size_t v = first; v < last; ++v) {
        priorities[v] = priorityWeight(static_cast<std::uint32_t>(v), witness);
      }
    });
    return priorities;
  }

  void addOrImprove(std::uint32_t from, std::uint32_t to, Weight weight, std::uint32_t middle,
                    std::uint32_t edge) {
    // At most one arc is kept per ordered pair. A lighter arc replaces the existing one, and its
    // mirror in in_[to] is changed too, so both lists agree; a heavier arc is discarded.
    for (Arc& arc : out_[from]) {
      if (arc.other != to) continue;
      if (weight < arc.weight) {
        arc = {to, middle, edge, weight};
        for (Arc& mirror : in_[to]) {
          if (mirror.other == from) mirror = {from, middle, edge, weight};
        }
      }
      return;
    }
    out_[from].push_back({to, middle, edge, weight});
    in_[to].push_back({from, middle, edge, weight});
  }

  // Shortcuts needed when v is taken out: for every pair of live neighbours u -> v -> w whose
  // path over v is shorter than anything a search around v finds. Estimating a priority
  // searches less far than the real contraction.
  std::vector<Shortcut> shortcutsFor(std::uint32_t v, std::size_t settleLimit, Witness& w) const {
    std::vector<Shortcut> shortcuts;
    // For each incoming neighbour u, all other outgoing neighbours become targets. The limit is
    // the longest path through v, beyond which no witness can help.
    for (const Arc& into : in_[v]) {
      const std::uint32_t u = into.other;
      Weight limit;
      std::size_t targets = 0;
      for (const Arc& onward : out_[v]) {
        // A u -> v -> u loop needs no shortcut.
        if (onward.other == u) continue;
        limit = std::max(limit, into.weight + onward.weight);
        w.isTarget[onward.other] = true;
        ++targets;
      }
      if (targets == 0) continue;
      witnessSearch(u, v, limit, settleLimit, targets, w);
      for (const Arc& onward : out_[v]) {
        w.isTarget[onward.other] = false;
        if (onward.other == u) continue;
        const Weight viaV = into.weight + onward.weight;
        // Equal cost counts as a witness. With u->v 3, v->w 4 and a path u->x->w of 6, the route
        // via v costs 7, so no shortcut is added. A target the search never reached keeps an
        // infinite distance and gets a shortcut.
        if (viaV < w.dist[onward.other]) shortcuts.push_back({u, onward.other, viaV});
      }
      // Resets only the touched nodes, so the next neighbour starts clean at the cost of the last
      // search.
      clearWitness(w);
    }
    return shortcuts;
  }

  void witnessSearch(std::uint32_t source, std::uint32_t avoided, Weight limit,
                     std::size_t settleLimit, std::size_t targets, Witness& w) const {
    // A previous search may have stopped with entries still queued.
    w.queue = {};
    w.dist[source] = Weight{};
    w.touched.push_back(source);
    w.queue.push({Weight{}, source});
    std::size_t settled = 0;
    // Stops once every target is settled, the settle limit is hit, or the queue runs dry.
    while (!w.queue.empty() && settled < settleLimit && targets > 0) {
      const auto [d, node] = w.queue.top();
      w.queue.pop();
      // An entry is stale when its node was reached more cheaply after it was pushed.
      if (w.dist[node] < d) continue;
      if (limit < d) break;
      ++settled;
      if (w.isTarget[node]) --targets;
      for (const Arc& arc : out_[node]) {
        // Skipping v makes every distance found a path that avoids it.
        if (arc.other == avoided) continue;
        const Weight next = d + arc.weight;
        if (next < w.dist[arc.other]) {
          // A node enters touched once, when its distance first leaves infinity.
          if (w.dist[arc.other].isInfinite()) w.touched.push_back(arc.other);
          w.dist[arc.other] = next;
          w.queue.push({next, arc.other});
        }
      }
    }
  }

  static void clearWitness(Witness& w) {
    for (std::uint32_t node : w.touched) w.dist[node] = Weight::infinite();
    w.touched.clear();
  }

  // Edge difference plus contracted neighbours plus depth, as a weight so that it sorts in
  // the queue.
  Weight priorityWeight(std::uint32_t v, Witness& w) const {
    const auto degree = static_cast<std::int64_t>(in_[v].size() + out_[v].size());
    // Shortcuts minus live degree is the edge difference. Two in-arcs, two out-arcs and two
    // shortcuts give -2 before the neighbour and depth terms, and -2 is stored as 2^30 - 2.
    const std::int64_t priority =
        static_cast<std::int64_t>(shortcutsFor(v, kEstimateSettleLimit, w).size()) - degree +
        contractedNeighbours_[v] + depth_[v];
    // Shifted so that negative priorities still compare correctly as unsigned numbers.
    return {static_cast<std::uint32_t>(priority + (1LL << 30)), v, 0};
  }

  void contract(std::uint32_t v, std::uint32_t rank) {
    // Computed before v's lists move away, since the searches read them.
    const std::vector<Shortcut> shortcuts = shortcutsFor(v, kWitnessSettleLimit, witness_);
    rank_[v] = rank;
    contracted_[v] = true;
    // The arcs that remain are those to nodes contracted later, hence ranked higher.
    up_[v] = std::move(out_[v]);
    down_[v] = std::move(in_[v]);
    // A node's depth is how many levels of contracted nodes lie below it; taking the depth
    // into the priority keeps the hierarchy flat, which keeps the upper levels sparse.
    for (const auto* arcs : {&up_[v], &down_[v]}) {
      for (const Arc& a : *arcs) depth_[a.other] = std::max(depth_[a.other], depth_[v] + 1);
    }
    for (const Arc& a : up_[v]) {
      ++contractedNeighbours_[a.other];
      // Removing the arcs to v from its neighbours keeps later witness searches and shortcuts from
      // passing through a contracted node.
      std::erase_if(in_[a.other], [v](const Arc& b) { return b.other == v; });
    }
    for (const Arc& a : down_[v]) {
      ++contractedNeighbours_[a.other];
      std::erase_if(out_[a.other], [v](const Arc& b) { return b.other == v; });
    }
    // Explicitly empties the moved-from lists.
    out_[v] = {};
    in_[v] = {};
    // Added after v's arcs are gone. A shortcut may merge with an existing arc between the same
    // pair, keeping the lighter; edge 0 is not read when middle is set.
    for (const Shortcut& s : shortcuts) addOrImprove(s.from, s.to, s.weight, v, 0);
  }

  std::vector<std::vector<Arc>> out_, in_, up_, down_;
  std::vector<bool> contracted_;
  std::vector<std::uint32_t> contractedNeighbours_;
  std::vector<std::uint32_t> depth_;
  std::vector<std::uint32_t> rank_;
  Witness witness_;
};

// One upward Dijkstra search; the arrays are reused between searches of a matrix.
struct ContractionHierarchy::Search {
  // via is never reset. It is read only for nodes whose distance the current search set.
  explicit Search(std::uint32_t nodeCount)
      : dist(nodeCount, Weight::infinite()), parent(nodeCount, kNoNode), via(nodeCount, 0) {}

  // Clears only touched entries, so the cost follows the last search rather than the node count.
  void reset() {
    for (std::uint32_t node : touched) {
      dist[node] = Weight::infinite();
      parent[node] = kNoNode;
    }
    touched.clear();
    settled.clear();
  }

  // parent is the node the search came from (kNoNode at a start, where via is the endpoint
  // index); via is the position of the arc in the arc list.
  void run(const ContractionHierarchy& ch, std::span<const SearchEndpoint> starts, bool upward) {
    MinQueue queue;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const SearchEndpoint& start = starts[i];
      // Starts outside the graph or with infinite offset are ignored. A node listed twice keeps
      // its cheaper offset and that endpoint's index.
      if (start.node >= dist.size() || start.offset.isInfinite()) continue;
      if (start.offset < dist[start.node]) {
        if (dist[start.node].isInfinite()) touched.push_back(start.node);
        dist[start.node] = start.offset;
        parent[start.node] = kNoNode;
        via[start.node] = static_cast<std::uint32_t>(i);
        queue.push({start.offset, start.node});
      }
    }
    const Arc* base = upward ? ch.upArcs_.data() : ch.downArcs_.data();
    while (!queue.empty()) {
      const auto [d, node] = queue.top();
      queue.pop();
      // Skips stale entries and, through stalled, nodes that cannot be on a shortest path from the
      // starts.
      if (dist[node] < d || stalled(ch, node, upward)) continue;
      settled.push_back(node);
      // The downward search walks the down arcs backwards, from the targets upward by rank.
      for (const Arc& arc : upward ? ch.upFrom(node) : ch.downInto(node)) {
        const Weight next = d + arc.weight;
        if (next < dist[arc.other]) {
          if (dist[arc.other].isInfinite()) touched.push_back(arc.other);
          dist[arc.other] = next;
          parent[arc.other] = node;
          // The arc's index in upArcs_ or downArcs_, by pointer difference from that array's
          // start. shortestPath indexes the same array.
          via[arc.other] = static_cast<std::uint32_t>(&arc - base);
          queue.push({next, arc.other});
        }
      }
    }
  }

  // A node that a higher node already reaches more cheaply lies on no shortest path from
  // this search's starts; expanding it would only widen the search.
  bool stalled(const ContractionHierarchy& ch, std::uint32_t node, bool upward) const {
    for (const Arc& arc : upward ? ch.downInto(node) : ch.upFrom(node)) {
      // Arcs in the opposite direction lead to higher-ranked nodes already reached. If one of them
      // plus its arc beats dist[node], the node is stalled.
      if (dist[arc.other] + arc.weight < dist[node]) return true;
    }
    return false;
  }

  std::vector<Weight> dist;
  std::vector<std::uint32_t> parent, via;
  std::vector<std::uint32_t> touched, settled;
};

ContractionHierarchy::SearchPool::SearchPool() = default;
ContractionHierarchy::SearchPool::~SearchPool() = default;

std::unique_ptr<ContractionHierarchy::Search> ContractionHierarchy::SearchPool::take(
    std::uint32_t nodeCount) {
  std::lock_guard lock(mutex_);
  // nodeCount only sizes a new Search, and a spare one is handed out as it is.
  if (spare_.empty()) return std::make_unique<Search>(nodeCount);
  auto search = std::move(spare_.back());
  spare_.pop_back();
  return search;
}

void ContractionHierarchy::SearchPool::giveBack(std::unique_ptr<Search> search) {
  // Reset happens before taking the lock, since it touches only this search.
  search->reset();
  std::lock_guard lock(mutex_);
  spare_.push_back(std::move(search));
}

// A search taken from the pool for one query and handed back afterwards.
struct ContractionHierarchy::PooledSearch {
  PooledSearch(SearchPool& pool, std::uint32_t nodeCount)
      : pool(pool), search(pool.take(nodeCount)) {}
  // Returns the search to the pool however the query ends.
  ~PooledSearch() { pool.giveBack(std::move(search)); }
  PooledSearch(const PooledSearch&) = delete;
  PooledSearch& operator=(const PooledSearch&) = delete;
  Search* operator->() { return search.get(); }

  SearchPool& pool;
  std::unique_ptr<Search> search;
};

ContractionHierarchy ContractionHierarchy::build(std::uint32_t nodeCount,
                                                 std::span<const GraphArc> arcs) {
  return Builder(nodeCount, arcs).run();
}

namespace {

bool offsetsFit(const std::vector<std::uint32_t>& first, std::size_t nodeCount,
                std::size_t arcCount) {
  // Requires n + 1 non-decreasing offsets from 0 to the arc count, so every upFrom or downInto
  // span lies inside its array.
  return first.size() == nodeCount + 1 && first.front() == 0 && first.back() == arcCount &&
         std::is_sorted(first.begin(), first.end());
}

}  // namespace

std::optional<ContractionHierarchy> ContractionHierarchy::fromArrays(Arrays a,
                                                                     std::uint32_t edgeCount) {
  const std::size_t n = a.rank.size();
  if (!offsetsFit(a.upFirst, n, a.upArcs.size()) ||
      !offsetsFit(a.downFirst, n, a.downArcs.size())) {
    return std::nullopt;
  }
  std::vector<bool> rankUsed(n, false);
  for (const std::uint32_t r : a.rank) {
    // Ranks must be a permutation of 0 to n-1. For n = 3, ranks 2, 0, 2 fail at the second 2.
    if (r >= n || rankUsed[r]) return std::nullopt;
    rankUsed[r] = true;
  }
  ContractionHierarchy ch;
  ch.rank_ = std::move(a.rank);
  ch.upFirst_ = std::move(a.upFirst);
  ch.downFirst_ = std::move(a.downFirst);
  ch.upArcs_ = std::move(a.upArcs);
  ch.downArcs_ = std::move(a.downArcs);
  // Both arcs of a shortcut must be there, or unpacking it would find nothing.
  const auto hasArc = [&](std::uint32_t from, std::uint32_t to) {
    // Looks where arcBetween looks: at the lower-ranked end.
    const bool upward = ch.rank_[from] < ch.rank_[to];
    const auto arcs = upward ? ch.upFrom(from) : ch.downInto(to);
    const std::uint32_t other = upward ? to : from;
    return std::any_of(arcs.begin(), arcs.end(),
                       [&](const Arc& arc) { return arc.other == other; });
  };
  const auto arcFits = [&](std::uint32_t node, const Arc& arc, bool upward) {
    // Every arc must lead to a higher rank. An original arc needs an edge index below edgeCount. A
    // shortcut needs a middle ranked below its lower end and both of its halves present.
    if (arc.other >= n || ch.rank_[arc.other] <= ch.rank_[node]) return false;
    if (arc.middle == kNoNode) return arc.edge < edgeCount;
    if (arc.middle >= n || ch.rank_[arc.middle] >= ch.rank_[node]) return false;
    const std::uint32_t from = upward ? node : arc.other;
    const std::uint32_t to = upward ? arc.other : node;
    return hasArc(from, arc.middle) && hasArc(arc.middle, to);
  };
  for (std::uint32_t node = 0; node < n; ++node) {
    for (const Arc& arc : ch.upFrom(node)) {
      if (!arcFits(node, arc, true)) return std::nullopt;
    }
    for (const Arc& arc : ch.downInto(node)) {
      if (!arcFits(node, arc, false)) return std::nullopt;
    }
  }
  // Made only once every check has passed.
  ch.ranked_ = std::make_shared<const RankedGraph>(ch);
  return ch;
}

std::span<const ContractionHierarchy::Arc> ContractionHierarchy::upFrom(std::uint32_t node) const {
  // node + 1 is in range because there are n + 1 offsets.
  return {upArcs_.data() + upFirst_[node], upArcs_.data() + upFirst_[node + 1]};
}

std::span<const ContractionHierarchy::Arc> ContractionHierarchy::downInto(
    std::uint32_t node) const {
  return {downArcs_.data() + downFirst_[node], downArcs_.data() + downFirst_[node + 1]};
}

const ContractionHierarchy::Arc& ContractionHierarchy::arcBetween(std::uint32_t from,
                                                                  std::uint32_t to) const {
  // An arc is stored at its lower-ranked end, as the up arc of from or the down arc of to.
  const bool upward = rank_[from] < rank_[to];
  const auto arcs = upward ? upFrom(from) : downInto(to);
  const std::uint32_t other = upward ? to : from;
  return *std::find_if(arcs.begin(), arcs.end(), [&](const Arc& a) { return a.other == other; });
}

void ContractionHierarchy::unpack(std::uint32_t from, std::uint32_t to, const Arc& arc,
                                  std::vector<std::uint32_t>& edges) const {
  struct Step {
    std::uint32_t from, to;
    const Arc* arc;
  };
  // Shortcuts nest as deep as the hierarchy is high; a stack keeps that off the call stack.
  std::vector<Step> stack{{from, to, &arc}};
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    if (step.arc->middle == kNoNode) {
      edges.push_back(step.arc->edge);
      continue;
    }
    const std::uint32_t middle = step.arc->middle;
    stack.push_back({middle, step.to, &arcBetween(middle, step.to)});
    // The second half is pushed first, so the first half is popped first and edges come out in
    // travel order. A shortcut a->c via b yields a->b's edges, then b->c's.
    stack.push_back({step.from, middle, &arcBetween(step.from, middle)});
  }
}

HierarchyPath ContractionHierarchy::shortestPath(std::span<const SearchEndpoint> sources,
                                                 std::span<const SearchEndpoint> targets) const {
  PooledSearch forwardSearch(*pool_, nodeCount()), backwardSearch(*pool_, nodeCount());
  Search& forward = *forwardSearch.search;
  Search& backward = *backwardSearch.search;
  forward.run(*this, sources, true);
  backward.run(*this, targets, false);
  HierarchyPath path;
  std::uint32_t meet = kNoNode;
  // Only nodes the backward search settled are tried. On equal totals the first such node stays
  // the meeting point.
  for (std::uint32_t node : backward.settled) {
    const Weight total = forward.dist[node] + backward.dist[node];
    if (total < path.weight) {
      path.weight = total;
      meet = node;
    }
  }
  // With no common node the path has no edges and keeps its default weight.
  if (meet == kNoNode) return path;

  std::vector<std::uint32_t> reversedEdges;
  std::uint32_t node = meet;
  // Parents lead from the meeting node back to a source. Each piece is appended reversed, and the
  // whole list is reversed below into source-to-meet order.
  for (; forward.parent[node] != kNoNode; node = forward.parent[node]) {
    std::vector<std::uint32_t> piece;
    unpack(forward.parent[node], node, upArcs_[forward.via[node]], piece);
    reversedEdges.insert(reversedEdges.end(), piece.rbegin(), piece.rend());
  }
  // At the start node, via holds the index of the source endpoint used.
  path.source = forward.via[node];
  path.edges.assign(reversedEdges.rbegin(), reversedEdges.rend());
  for (node = meet; backward.parent[node] != kNoNode; node = backward.parent[node]) {
    // The down arc runs from node to its parent toward the target, so pieces are appended in
    // travel order.
    unpack(node, backward.parent[node], downArcs_[backward.via[node]], path.edges);
  }
  path.target = backward.via[node];
  return path;
}

std::vector<Weight> ContractionHierarchy::table(
    const std::vector<std::vector<SearchEndpoint>>& sources,
    const std::vector<std::vector<SearchEndpoint>>& targets) const {
  // Many-to-many distances come from RankedGraph.
  return ranked_->table(sources, targets);
}

}  // namespace geo
