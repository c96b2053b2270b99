// The whole-number rule: final layouts made from unrounded ones, and the
// functions through which the rest of the engine tells rounding what changed.
#pragma once

#include "engine/store/node_store.h"

namespace pavona::engine {

// Rounds to the nearest whole number, halves away from zero.
float round_length(float value);

// The rounding pass over a finished subtree: records each node's absolute
// unrounded position, from which rounded_layout rounds it. A subtree whose
// final layouts this would leave as they are (see RoundedMark) is not visited
// again: one at the same absolute position, or moved by whole numbers where
// every sum it rounds moves with it exactly (engine/rounding/reuse.cpp).
void round_subtree(NodeStore& store, NodeIndex root);

// The final layout of a node, worked out on demand from its unrounded layout
// at the absolute position where rounding placed it: positions are rounded on
// their own, sizes as the distance between rounded absolute edges, so
// abutting boxes keep abutting.
Layout rounded_layout(const Node& node);

// Bitwise equality of two layout records.
bool same_layout(const Layout& a, const Layout& b);

// The node may have a new unrounded layout and its children new locations:
// it is rounded again the next time, and each child by what it holds.
void forget_rounding(Node& node);

// The node's unrounded layout was written again (its children untouched):
// unless it is bit for bit what it was `before`, the node is rounded again.
void note_unrounded_change(Node& node, const Layout& before);

}  // namespace pavona::engine
