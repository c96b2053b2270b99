// The whole-number rule: final layouts made from unrounded ones.
#pragma once

#include "engine/node_store.h"

namespace pavona::engine {

// Rounds to the nearest whole number, halves away from zero.
float round_length(float value);

// Writes the final layout of root and of every descendant from their
// unrounded layouts: positions are rounded on their own, sizes as the
// distance between rounded absolute edges, so abutting boxes keep abutting.
void round_layout(NodeStore& store, NodeIndex root);

}  // namespace pavona::engine
