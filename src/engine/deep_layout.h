// Layout recursion deeper than the caller's stack is trusted with: each level
// of compute_node_layout takes one of the context's levels_left, and the
// level that finds none left lays out its subtree on a thread with a stack
// sized for the deepest the computation can go, while the caller waits.
#pragma once

#include "engine/layout_context.h"

namespace pavona::engine {

// One level of layout recursion on the current stack, for its lifetime.
class StackLevel {
 public:
  explicit StackLevel(LayoutContext& context) : context_(context) { --context_.levels_left(); }
  ~StackLevel() { ++context_.levels_left(); }
  StackLevel(const StackLevel&) = delete;
  StackLevel& operator=(const StackLevel&) = delete;

 private:
  LayoutContext& context_;
};

// compute_node_layout on a deep stack. When the system gives no such stack,
// the computation is marked failed (NodeStore::deep_layout) and the node's
// output is empty.
[[gnu::noinline]] LayoutOutput compute_on_deep_stack(LayoutContext& context, NodeIndex node, const LayoutInput& input);

}  // namespace pavona::engine
