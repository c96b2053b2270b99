// The whole-number rule: final layouts made from unrounded ones.
#pragma once

#include "engine/node_store.h"

namespace pavona::engine {

// Rounds to the nearest whole number, halves away from zero.
float round_length(float value);

// Places root and every descendant for rounding: records each node's
// absolute unrounded position, from which final_layout rounds it. A subtree
// whose final layouts this would leave as they are (see Node::rounded) is
// not visited again: one at the same absolute position, or moved by whole
// numbers where every sum it rounds moves with it exactly.
void round_layout(NodeStore& store, NodeIndex root);

// The final layout of a node, worked out on demand from its unrounded layout
// at the absolute position where rounding placed it: positions are rounded on
// their own, sizes as the distance between rounded absolute edges, so
// abutting boxes keep abutting.
Layout final_layout(const Node& node);

// Bitwise equality of two layout records.
bool same_layout(const Layout& a, const Layout& b);

// The node may have a new unrounded layout and its children new locations:
// it is rounded again the next time, and each child by what it holds.
void forget_rounding(NodeStore& store, NodeIndex node);

}  // namespace pavona::engine
