// The state of one computation and the entry points that formatting
// contexts use to size and lay out their children.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/algorithm/layout_input.h"
#include "engine/store/node_store.h"
#include "pavona_layout/frame.h"

namespace pavona::engine {

// A formatting context's reusable buffers (engine/scratch.h), complete in
// its own files: flex/flex_internal.h, grid/grid_internal.h.
struct FlexScratch;
struct FlexScratchDeleter {
  void operator()(FlexScratch* scratch) const;
};
struct GridScratch;
struct GridScratchDeleter {
  void operator()(GridScratch* scratch) const;
};

class LayoutContext {
 public:
  LayoutContext(NodeStore& store, MeasureFunction measure, void* measure_data)
      : store_(store), measure_(measure), measure_data_(measure_data) {}

  NodeStore& store() { return store_; }
  const Style& style(NodeIndex node) const { return store_[node].style(); }
  std::span<const NodeIndex> children(NodeIndex node) const { return store_[node].children; }
  // Where a parent writes a child's location (x, y) and margins after the
  // child's PerformLayout.
  Layout& unrounded_layout(NodeIndex node) { return store_[node].unrounded; }

  // Buffers the grid algorithm reuses across the containers of one
  // computation, one set per level of nested grids.
  GridScratch& grid_scratch();

  Size<float> measure(NodeIndex node, const MeasureInput& input) const;
  // Every leaf's measured size is its text dimensions
  // (measure_text_dimensions): it reads neither the available space nor
  // the known sizes.
  bool leaves_measure_text_only() const { return measure_ == &measure_text_dimensions; }

  // Buffers the flex algorithm reuses across the containers of one
  // computation, so that laying out a container allocates nothing once they
  // have grown.
  FlexScratch& flex_scratch();

  // An empty stack for walks over a subtree (the hidden layout), reused so
  // that a walk allocates nothing once it has grown.
  std::vector<NodeIndex>& walk_stack() {
    walk_stack_.clear();
    return walk_stack_;
  }

  // How many full layouts have been computed (not taken from a cache) so far.
  std::uint64_t computed_layouts() const { return computed_layouts_; }
  void count_computed_layout() { ++computed_layouts_; }

 private:
  std::unique_ptr<GridScratch, GridScratchDeleter> grid_scratch_;
  NodeStore& store_;
  MeasureFunction measure_;
  void* measure_data_;
  std::unique_ptr<FlexScratch, FlexScratchDeleter> flex_scratch_;
  std::uint64_t computed_layouts_ = 0;
  std::vector<NodeIndex> walk_stack_;
};

// Sizes or lays out one node: cache lookup, then the formatting context of its
// display (hidden, leaf, flex or grid). In PerformLayout mode it also writes
// the node's own size, padding, border and content size into its unrounded
// layout; its location and margins are the caller's to write.
LayoutOutput compute_node_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input);

// A display:none subtree: every layout record zero, every cache emptied.
void layout_hidden(LayoutContext& context, NodeIndex node);

// The formatting contexts, called only by compute_node_layout.
LayoutOutput compute_leaf_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input);
LayoutOutput compute_flex_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input);
LayoutOutput compute_grid_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input);

}  // namespace pavona::engine
