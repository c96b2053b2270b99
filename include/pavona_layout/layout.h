// Layout computation and queries on a LayoutTree: computeLayout, getLayout's
// box and getChildCount.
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

// computeLayout: lays out the subtree of `root` within a definite width and
// a definite height, or max-content without one (numbers narrowed to floats,
// unvalidated), measuring each leaf by its text dimensions, and rounds it.
CallResult<void> compute_layout(tree::LayoutTree& tree, tree::JsNodeId root, double width,
                                std::optional<double> height);

CallResult<LayoutResult> get_layout(const tree::LayoutTree& tree, tree::JsNodeId id);

CallResult<std::uint32_t> get_child_count(const tree::LayoutTree& tree, tree::JsNodeId id);

}  // namespace pavona::layout
