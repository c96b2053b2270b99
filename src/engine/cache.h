// Per-node results of earlier computations, keyed by their inputs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/layout_input.h"

namespace pavona::engine {

// One slot for the last full layout and a few for size-only queries. A hit
// must give exactly what a recomputation would. The slots are allocated when
// the first result is stored, so a node that was never laid out costs a
// pointer; a key keeps the question in six floats and a set of flags.
class LayoutCache {
 public:
  const LayoutOutput* find(const LayoutInput& input) const;
  void store(const LayoutInput& input, const LayoutOutput& output);
  void clear();
  // Drops the full layout only: the node's subtree no longer is as it left it.
  void forget_full_layout() {
    if (slots_) slots_->full_layout.key.flags = 0;
  }
  bool empty() const;

 private:
  // A question without its run mode: absent sizes and non-definite spaces
  // keep 0 in their float, so keys compare bit for bit. The flags of every
  // question have a bit set: an empty slot (flags 0) matches none.
  struct Key {
    std::array<float, 6> values{};  // known width, height; parent width, height; available width, height
    std::uint16_t flags = 0;
  };
  struct Entry {
    LayoutOutput output;
    Key key;
  };
  static constexpr std::size_t kSizeSlots = 6;
  struct Slots {
    Entry full_layout;
    std::array<Entry, kSizeSlots> sizes{};
    std::uint8_t next_size_slot = 0;
  };
  static Key key_of(const LayoutInput& input);

  std::unique_ptr<Slots> slots_;
};

}  // namespace pavona::engine
