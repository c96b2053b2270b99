// try_compute_layout: the flex and grid algorithms recurse once per tree
// level. A computation starts on the caller's stack; the level of recursion
// that would go deeper than that stack is trusted with lays out its subtree
// on a thread with a stack sized for the deepest the computation can go,
// while the caller waits (the measure callback is all that runs there
// besides the engine, and it must not touch the tree). A subtree has no more
// levels than its store has nodes, so a store of at most kMaxLayoutDepth
// nodes is laid out without measuring its depth first; in a larger one a
// subtree deeper than kMaxLayoutDepth is refused before anything changes.
#include "engine/deep_layout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/deep_stack.h"
#include "engine/node_store.h"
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

// Stack that one level of layout recursion needs at most, with room to spare.
constexpr std::size_t kStackPerLevel = 4096 * kSanitizerFactor;
constexpr std::size_t kStackReserve = std::size_t{1} << 20;

// The levels the layout recursion descends below root: a hidden node is
// laid out by a loop over its subtree, so it counts as one level and its
// descendants none.
std::size_t layout_levels(const NodeStore& store, NodeIndex root) {
  struct Visit {
    NodeIndex node;
    std::size_t depth;
  };
  std::vector<Visit> stack{{root, 1}};
  std::size_t deepest = 0;
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, visit.depth);
    const Node& node = store[visit.node];
    if (node.style().display == Display::None) continue;
    for (NodeIndex child : node.children) stack.push_back({child, visit.depth + 1});
  }
  return deepest;
}

// After a computation that found no deep stack: every cache of the subtree
// goes, as the results below the failed level are not what a computation
// gives.
void forget_subtree(NodeStore& store, NodeIndex root) {
  std::vector<NodeIndex> stack{root};
  while (!stack.empty()) {
    Node& node = store[stack.back()];
    stack.pop_back();
    node.cache.clear();
    node.rounded = false;
    stack.insert(stack.end(), node.children.begin(), node.children.end());
  }
}

std::size_t stack_for(std::size_t levels) { return kStackReserve + levels * kStackPerLevel; }

}  // namespace

LayoutOutput compute_on_deep_stack(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  NodeStore::DeepLayout& deep = context.store().deep_layout();
  if (deep.failed) return LayoutOutput{};
  struct Job {
    LayoutContext* context;
    NodeIndex node;
    const LayoutInput* input;
    LayoutOutput output;
  } job{&context, node, &input, LayoutOutput{}};
  const auto run = [](void* data) {
    Job& work = *static_cast<Job*>(data);
    work.output = compute_node_layout(*work.context, work.node, *work.input);
  };
  // The whole computation below this node stays on the deep stack.
  context.levels_left() = std::numeric_limits<std::size_t>::max();
  bool ran = run_with_stack(stack_for(deep.level_bound), run, &job);
  if (!ran) {
    // No stack for the bound: the exact depth may ask for less.
    const std::size_t depth = layout_levels(context.store(), node);
    ran = depth < deep.level_bound && run_with_stack(stack_for(depth), run, &job);
  }
  context.levels_left() = 0;
  if (!ran) deep.failed = true;
  return job.output;
}

Result<void, EngineError> Tree::try_compute_layout(NodeHandle root, Size<AvailableSpace> available_space,
                                                   MeasureFunction measure, void* measure_data) {
  // A cached root lays out nothing below itself: no walk, no deep stack.
  if (root_layout_is_cached(root, available_space)) {
    lay_out_and_round(root, available_space, measure, measure_data);
    return {};
  }
  NodeStore& store = *store_;
  std::size_t level_bound = store.live_count();
  if (level_bound > kMaxLayoutDepth) {
    // Relayout after text sizes or dirty marks alone does not walk the tree.
    const auto& known = store.known_layout_depth();
    level_bound = known && known->root == root ? known->depth : layout_levels(store, root.index);
    store.remember_layout_depth(root, level_bound);
    if (level_bound > kMaxLayoutDepth) {
      return fail(EngineError{EngineError::Kind::TreeTooDeep, root, 0, 0, level_bound});
    }
  }
  store.deep_layout() = {level_bound, false};
  lay_out_and_round(root, available_space, measure, measure_data);
  if (!store.deep_layout().failed) return {};
  store.deep_layout().failed = false;
  forget_subtree(store, root.index);
  return fail(EngineError{EngineError::Kind::TreeTooDeep, root, 0, 0, layout_levels(store, root.index)});
}

}  // namespace pavona::engine
