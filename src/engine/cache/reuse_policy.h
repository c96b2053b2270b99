// What a layout may take from a node's cache and what it must forget: the
// functions through which the algorithms use the layout cache. The rules
// they follow are written down once, in ARCHITECTURE.md ("The layout
// cache"); the cache itself (layout_cache.h) only files and finds answers.
#pragma once

#include "engine/cache/layout_cache.h"
#include "engine/store/node_store.h"

namespace pavona::engine {

inline bool keeps_cache(const Node& node) { return !node.children.empty(); }

// The key a container's cache files a question under, leaving out what its
// answer cannot depend on: a flex container's size and layout never read the
// available height (its items' spaces come from its own sizes). A grid
// container keeps the whole question.
inline LayoutCache::Key container_key(const LayoutInput& input, Display display) {
  LayoutCache::Key key = LayoutCache::exact_key(input);
  if (display != Display::Grid) {
    key.flags = static_cast<std::uint16_t>(key.flags & ~unsigned{LayoutCache::kAvailableHeightKind});
    key.values.available_height = 0.0f;
  }
  return key;
}

// Files a computed answer. `laid_out_below`: computing it laid out a
// descendant in full.
inline void file_answer(LayoutCache& cache, const LayoutCache::Key& key, RunMode mode, const LayoutOutput& output,
                        bool laid_out_below) {
  if (mode != RunMode::PerformLayout && laid_out_below) cache.forget_full_layout();
  cache.store(key, mode, output);
}

// The run mode of a size question about `node`: a full layout when the
// caller's own final layout will ask it again (`asked_again`) and the node
// keeps a cache, so that the second asking hits.
inline RunMode mode_for_repeated_question(const Node& node, bool asked_again) {
  return asked_again && keeps_cache(node) ? RunMode::PerformLayout : RunMode::ComputeSize;
}

inline void forget_cached_layouts(Node& node) { node.cache.clear(); }

}  // namespace pavona::engine
