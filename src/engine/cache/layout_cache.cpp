#include "engine/cache/layout_cache.h"

#include <cstring>

namespace pavona::engine {

const LayoutOutput* LayoutCache::find(const Key& key, RunMode mode) const {
  if (!slots_) return nullptr;
  const Slots& slots = *slots_;
  // A full layout also answers the size-only question it was asked.
  const std::size_t last = mode == RunMode::PerformLayout ? kFullLayout : kSlots - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    if (slots.flags[i] == key.flags && same_values(slots.entries[i].values, key.values))
      return &slots.entries[i].output;
  }
  return nullptr;
}

void LayoutCache::store(const Key& key, RunMode mode, const LayoutOutput& output) {
  if (!slots_) slots_ = std::make_unique<Slots>();
  Slots& slots = *slots_;
  std::size_t slot = kFullLayout;
  if (mode != RunMode::PerformLayout) {
    slot = 1 + slots.next_size_slot;
    slots.next_size_slot = static_cast<std::uint8_t>((slots.next_size_slot + 1) % kSizeSlots);
  }
  slots.flags[slot] = key.flags;
  slots.entries[slot] = {key.values, output};
}

void LayoutCache::clear() {
  if (empty()) return;
  slots_->flags.fill(0);
  slots_->next_size_slot = 0;
  slots_->widths_key.flags = 0;
}

bool LayoutCache::empty() const {
  if (!slots_) return true;
  for (const std::uint16_t flags : slots_->flags) {
    if (flags != 0) return false;
  }
  return slots_->widths_key.flags == 0;
}

}  // namespace pavona::engine
