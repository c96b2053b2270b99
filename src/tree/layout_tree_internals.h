// The engine tree inside a LayoutTree, for the tests and fuzzers that check
// the engine's state after the tree's edits. Nothing of src/layout or
// src/addon includes it.
#pragma once

#include "pavona_layout/tree.h"

namespace pavona::tree {

struct LayoutTreeInternals {
  static const engine::EngineTree& engine(const LayoutTree& tree) { return tree.engine_; }
};

}  // namespace pavona::tree
