// The node store inside an EngineTree, for the engine's tests and benchmarks
// that set up or inspect what no public call reaches (unrounded positions to
// round, caches). Nothing above the engine includes it.
#pragma once

#include "engine/store/node_store.h"

namespace pavona::engine {

struct EngineTreeInternals {
  static NodeStore& store(EngineTree& tree) { return *tree.store_; }
  static const NodeStore& store(const EngineTree& tree) { return *tree.store_; }
};

}  // namespace pavona::engine
