/*
 * Keeps a node's answers in a single heap block: a header with the flags of all slots, then the
 * entries. The block starts with room for two size answers, and store has grow replace it with a
 * six-answer block when a third arrives. Lookups and emptiness checks go by the header's flags.
 */
#include "engine/cache/layout_cache.h"

#include <cstring>
#include <new>

namespace pavona::engine {

void LayoutCache::SlotsDeleter::operator()(Slots* slots) const {
  // Header and entries are trivially destructible: the block goes as it came.
  ::operator delete(static_cast<void*>(slots));
}

LayoutCache::SlotsPointer LayoutCache::make_slots(std::size_t size_slots) {
  void* block = ::operator new(block_bytes(size_slots));
  Slots* slots = new (block) Slots;
  slots->size_slots = static_cast<std::uint8_t>(size_slots);
  Entry* entries = slots->entries();
  // Inclusive, because entry 0 is the full layout: two size slots need three entries.
  for (std::size_t i = 0; i <= size_slots; ++i) new (entries + i) Entry;
  return SlotsPointer(slots);
}

void LayoutCache::grow() {
  SlotsPointer grown = make_slots(kSizeSlots);
  // The header assignment below overwrites this count with the old block's, so it is saved here
  // and put back after.
  const std::uint8_t size_slots = grown->size_slots;
  *grown = *slots_;
  grown->size_slots = size_slots;
  std::memcpy(static_cast<void*>(grown->entries()), slots_->entries(), (1 + slots_->size_slots) * sizeof(Entry));
  slots_ = std::move(grown);
}

const LayoutOutput* LayoutCache::find(const Key& key, RunMode mode) const {
  if (!slots_) return nullptr;
  const Slots& slots = *slots_;
  const Entry* entries = slots.entries();
  // A full layout also answers the size-only question it was asked.
  const std::size_t last = mode == RunMode::PerformLayout ? kFullLayout : slots.size_slots;
  // Stops at size_slots, since the flags array is longer than the entries of a block that has not
  // grown.
  for (std::size_t i = 0; i <= last; ++i) {
    if (slots.flags[i] == key.flags && same_values(entries[i].values, key.values)) return &entries[i].output;
  }
  return nullptr;
}

bool LayoutCache::store(const Key& key, RunMode mode, const LayoutOutput& output) {
  if (!slots_) slots_ = make_slots(kFirstSizeSlots);
  std::size_t slot = kFullLayout;
  bool grew = false;
  if (mode != RunMode::PerformLayout) {
    slot = 1 + slots_->next_size_slot;
    // The third size answer finds next_size_slot at 2, giving slot 3 > 2, so the block grows.
    if (slot > slots_->size_slots) {
      grow();
      grew = true;
    }
    slots_->next_size_slot = static_cast<std::uint8_t>((slots_->next_size_slot + 1) % kSizeSlots);
  }
  // Bound only now because grow frees the old block, which also invalidates pointers that find
  // returned earlier.
  Slots& slots = *slots_;
  slots.flags[slot] = key.flags;
  slots.entries()[slot] = {key.values, output};
  return grew;
}

void LayoutCache::clear() {
  if (!slots_) return;
  // Reset before the early return, as empty does not look at the facts.
  slots_->facts = 0;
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
