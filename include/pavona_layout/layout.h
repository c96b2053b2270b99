// Layout computation and queries on a LayoutTree: computeLayout's available
// space and leaf measurement, getLayout's box and getChildCount.
#pragma once

#include <cstdint>
#include <optional>

#include "pavona_layout/engine.h"
#include "pavona_layout/error.h"
#include "pavona_layout/tree.h"

namespace pavona::layout {

// The rounded box that getLayout reports, in the order of its properties.
struct LayoutResult {
  float x, y, width, height;
  float padding_top, padding_right, padding_bottom, padding_left;
  float border_top, border_right, border_bottom, border_left;
};

// The available space of computeLayout: the width is definite, the height is
// definite when given and max-content otherwise. Numbers are narrowed to
// floats and not validated.
engine::Size<engine::AvailableSpace> available_space(double width, std::optional<double> height);

// The leaf measure function: a leaf's content size is its stored text
// dimensions, or 0 x 0 without them. Constant work, no allocation.
engine::Size<float> measure_leaf(void* user_data, const engine::MeasureInput& input);

// Lays out the subtree of `root` within the available space and rounds it.
CallResult<void> compute_layout(tree::LayoutTree& tree, tree::NodeNumber root, double width,
                                std::optional<double> height);

CallResult<LayoutResult> get_layout(const tree::LayoutTree& tree, tree::NodeNumber id);

CallResult<std::uint32_t> get_child_count(const tree::LayoutTree& tree, tree::NodeNumber id);

}  // namespace pavona::layout
