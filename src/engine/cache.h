// Per-node results of earlier computations, keyed by their inputs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/layout_input.h"

namespace pavona::engine {

// One slot for the last full layout and a few for size-only queries. A hit
// must give exactly what a recomputation would.
class LayoutCache {
 public:
  const LayoutOutput* find(const LayoutInput& input) const;
  void store(const LayoutInput& input, const LayoutOutput& output);
  void clear();
  // Drops the full layout only: the node's subtree no longer is as it left it.
  void forget_full_layout() { full_layout_.used = false; }
  bool empty() const;

 private:
  struct Entry {
    LayoutInput input;
    LayoutOutput output;
    bool used = false;
  };
  static constexpr std::size_t kSizeSlots = 6;
  Entry full_layout_;
  std::array<Entry, kSizeSlots> sizes_{};
  std::uint8_t next_size_slot_ = 0;
};

}  // namespace pavona::engine
