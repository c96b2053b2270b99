// The whole-number rule: final layouts made from unrounded ones.
#pragma once

#include "engine/node_store.h"

namespace pavona::engine {

// Rounds to the nearest whole number, halves away from zero.
float round_length(float value);

// Writes the final layout of root and of every descendant from their
// unrounded layouts: positions are rounded on their own, sizes as the
// distance between rounded absolute edges, so abutting boxes keep abutting.
// A subtree whose final layouts are already what this would write (see
// Node::rounded) is not visited again.
void round_layout(NodeStore& store, NodeIndex root);

// Bitwise equality of two layout records.
bool same_layout(const Layout& a, const Layout& b);

// The node and its children may have new unrounded layouts: their subtrees
// are rounded again the next time.
void forget_rounding(NodeStore& store, NodeIndex node);

}  // namespace pavona::engine
