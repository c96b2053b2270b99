// Layout computation and queries on a LayoutTree: computeLayout's available
// space and leaf measurement, getLayout's box and getChildCount.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pavona_layout/engine.h"
#include "pavona_layout/error.h"
#include "pavona_layout/layout_fields.h"  // generated from src/layout/layout_fields.json
#include "pavona_layout/tree.h"

namespace pavona::layout {

// The rounded box that getLayout reports: its numbers in the order of its
// properties, kLayoutFieldNames.
using LayoutResult = std::array<float, kLayoutFieldCount>;

// The available space of computeLayout: the width is definite, the height is
// definite when given and max-content otherwise. Numbers are narrowed to
// floats and not validated.
engine::Size<engine::AvailableSpace> available_space(double width, std::optional<double> height);

// The leaf measure function: a leaf's content size is its stored text
// dimensions, or 0 x 0 without them. Constant work, no allocation.
engine::Size<float> measure_leaf(void* user_data, const engine::MeasureInput& input);

// computeLayout: lays out the subtree of `root` within the available space
// and rounds it.
CallResult<void> lay_out_subtree(tree::LayoutTree& tree, tree::JsNodeId root, double width,
                                 std::optional<double> height);

CallResult<LayoutResult> get_layout(const tree::LayoutTree& tree, tree::JsNodeId id);

CallResult<std::uint32_t> get_child_count(const tree::LayoutTree& tree, tree::JsNodeId id);

}  // namespace pavona::layout
