// The rounding folder's own access to the rounding state of a node
// (engine/rounding/rounding_state.h), and the reuse of earlier rounded boxes.
#pragma once

#include "engine/store/node_store.h"

namespace pavona::engine {

struct RoundingWriter {
  static void set_rounded(Node& node, bool holds) { node.rounded.holds_ = holds; }
  static void place(Node& node, float left, float top) {
    node.rounding_place.left_ = left;
    node.rounding_place.top_ = top;
  }
  static void set_extent(Node& node, RoundingExtent extent) {
    node.rounding_place.extent_ = extent;
    node.rounded.extent_measured_ = true;
  }
  static void forget_extent(Node& node) { node.rounded.extent_measured_ = false; }
};

// Whether the subtree rounded with the node's edges where rounding placed it
// rounds to the same final layouts with them at left, top; if so, the node's
// place moves there.
bool reuse_rounding(NodeStore& store, NodeIndex index, float left, float top);

// Records the bounds of the absolute positions that rounding the node added
// up and of its children's extents, as offsets from the node's edges, for
// the node and every node below it whose extent is not measured yet.
// Nothing in a subtree whose rounding holds has moved or changed since it
// was rounded: its extents measure now as they would have then.
void measure_extents(NodeStore& store, NodeIndex index);

}  // namespace pavona::engine
