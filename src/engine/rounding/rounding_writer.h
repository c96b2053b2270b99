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
  static void set_extent(Node& node, RoundingExtent extent) { node.rounding_place.extent_ = extent; }
};

// Whether the subtree rounded with the node's edges where rounding placed it
// rounds to the same final layouts with them at left, top; if so, the node's
// place moves there.
bool reuse_rounding(Node& node, float left, float top);

// Records the bounds of the absolute positions that rounding the node added
// up and of its children's extents, as offsets from the node's edges.
void measure_extent(NodeStore& store, Node& node);

}  // namespace pavona::engine
