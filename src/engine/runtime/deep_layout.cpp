// lay_out_subtree: the depth of the subtree decides the stack the
// computation runs on (ARCHITECTURE.md, "Deep trees").
#include <algorithm>
#include <vector>

#include "engine/runtime/deep_stack.h"
#include "engine/store/node_store.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSanitizerFactor = 4;  // redzones around every stack object
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kSanitizerFactor = 4;
#else
constexpr std::size_t kSanitizerFactor = 1;
#endif
#else
constexpr std::size_t kSanitizerFactor = 1;
#endif

// The callers' own stacks are trusted with this many levels: Node.js runs
// workers on 4 MiB stacks and Windows gives a main thread 1 MiB, of which
// JavaScript and the binding already use a part.
constexpr std::size_t kLevelsOnCallerStack = 128;
// Stack that one level of layout recursion needs at most, with room to spare.
constexpr std::size_t kStackPerLevel = 4096 * kSanitizerFactor;
// Stack beyond the levels: the thread's start, the rounding pass and the
// measure callback, which is the caller's code and sized as a main thread's
// own stack would be.
constexpr std::size_t kStackReserve = std::size_t{1} << 20;

// The levels the layout recursion descends: a hidden node is laid out by a
// loop over its subtree, so it counts as one level and its descendants none.
// With bounded, a bound on them where that decides as much: the subtree has
// at most as many levels as the store has nodes, so in a store of at most
// kMaxLayoutDepth nodes the walk ends at the first path deeper than the
// caller's stack is trusted with, and a deep chain is not walked to its end
// before each layout that follows a change of its structure.
std::size_t layout_levels(const NodeStore& store, NodeIndex root, bool bounded) {
  const std::size_t nodes = store.live_count();
  bounded = bounded && nodes <= kMaxLayoutDepth;
  if (bounded && nodes <= kLevelsOnCallerStack) return nodes;
  struct Visit {
    NodeIndex node;
    std::size_t depth;
  };
  std::vector<Visit> stack{{root, 1}};
  std::size_t deepest = 0;
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    if (bounded && visit.depth > kLevelsOnCallerStack) return nodes;
    deepest = std::max(deepest, visit.depth);
    const Node& node = store[visit.node];
    if (node.style().display == Display::None) continue;
    for (NodeIndex child : node.children) stack.push_back({child, visit.depth + 1});
  }
  return deepest;
}

std::size_t stack_for(std::size_t levels) { return kStackReserve + levels * kStackPerLevel; }

}  // namespace

Result<void, EngineError> EngineTree::lay_out_subtree(NodeHandle root, Size<AvailableSpace> available_space,
                                                      MeasureFunction measure, void* measure_data) {
  // A cached root lays out nothing below itself: no walk, no deep stack.
  if (root_layout_is_cached(root, available_space)) {
    lay_out_on_current_stack(root, available_space, measure, measure_data);
    return {};
  }
  NodeStore& store = *store_;
  // A tree built by inserting childless nodes bounds its levels without a walk.
  if (const std::optional<std::size_t> bound = store.levels_bound(root.index);
      bound && *bound <= kLevelsOnCallerStack) {
    lay_out_on_current_stack(root, available_space, measure, measure_data);
    return {};
  }
  // Relayout after text sizes or dirty marks alone does not walk the tree.
  const auto& known = store.known_layout_depth();
  const std::size_t levels =
      known && known->root == root ? known->depth : layout_levels(store, root.index, /*bounded=*/true);
  store.remember_layout_depth(root, levels);
  if (levels > kMaxLayoutDepth) return fail(EngineError{EngineError::Kind::TreeTooDeep, root, 0, 0, levels});
  if (levels <= kLevelsOnCallerStack) {
    lay_out_on_current_stack(root, available_space, measure, measure_data);
    return {};
  }

  struct Job {
    EngineTree* tree;
    NodeHandle root;
    Size<AvailableSpace> available_space;
    MeasureFunction measure;
    void* measure_data;
  } job{this, root, available_space, measure, measure_data};
  const auto run = [](void* data) {
    const Job& work = *static_cast<const Job*>(data);
    work.tree->lay_out_on_current_stack(work.root, work.available_space, work.measure, work.measure_data);
  };
  if (run_with_stack(stack_for(levels), run, &job)) return {};
  // No stack for the bound: the exact depth may ask for less.
  const std::size_t depth = layout_levels(store, root.index, /*bounded=*/false);
  if (depth < levels && run_with_stack(stack_for(depth), run, &job)) return {};
  return fail(EngineError{EngineError::Kind::TreeTooDeep, root, 0, 0, depth});
}

}  // namespace pavona::engine
