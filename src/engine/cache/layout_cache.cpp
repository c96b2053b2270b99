#include "engine/cache/layout_cache.h"

#include <cstring>
#include <new>

namespace pavona::engine {

void LayoutCache::SlotsDeleter::operator()(Slots* slots) const {
  // Header and entries are trivially destructible: a heap block goes as it
  // came; a pooled one belongs to its CacheBlocks, which outlives it.
  if (!slots->pooled) ::operator delete(static_cast<void*>(slots));
}

void LayoutCache::free_block(Slots* slots, CacheBlocks* blocks) {
  if (!slots->pooled) {
    ::operator delete(static_cast<void*>(slots));
  } else if (blocks != nullptr) {
    blocks->give_back(slots, block_bytes(slots->size_slots));
  }
}

LayoutCache::SlotsPointer LayoutCache::make_slots(std::size_t size_slots, CacheBlocks* blocks) {
  const std::size_t bytes = block_bytes(size_slots);
  void* block = blocks != nullptr ? blocks->take(bytes) : ::operator new(bytes);
  Slots* slots = new (block) Slots;
  slots->size_slots = static_cast<std::uint8_t>(size_slots);
  slots->pooled = blocks != nullptr;
  Entry* entries = slots->entries();
  for (std::size_t i = 0; i <= size_slots; ++i) new (entries + i) Entry;
  return SlotsPointer(slots);
}

void LayoutCache::grow(CacheBlocks* blocks) {
  SlotsPointer grown = make_slots(kSizeSlots, blocks);
  const std::uint8_t size_slots = grown->size_slots;
  const bool pooled = grown->pooled;
  *grown = *slots_;
  grown->size_slots = size_slots;
  grown->pooled = pooled;
  std::memcpy(static_cast<void*>(grown->entries()), slots_->entries(), (1 + slots_->size_slots) * sizeof(Entry));
  free_block(slots_.release(), blocks);
  slots_ = std::move(grown);
}

const LayoutOutput* LayoutCache::find(const Key& key, RunMode mode) const {
  if (!slots_) return nullptr;
  const Slots& slots = *slots_;
  const Entry* entries = slots.entries();
  // A full layout also answers the size-only question it was asked.
  const std::size_t last = mode == RunMode::PerformLayout ? kFullLayout : slots.size_slots;
  for (std::size_t i = 0; i <= last; ++i) {
    if (slots.flags[i] == key.flags && same_values(entries[i].values, key.values)) return &entries[i].output;
  }
  return nullptr;
}

bool LayoutCache::store(const Key& key, RunMode mode, const LayoutOutput& output, CacheBlocks* blocks) {
  if (!slots_) slots_ = make_slots(kFirstSizeSlots, blocks);
  std::size_t slot = kFullLayout;
  bool grew = false;
  if (mode != RunMode::PerformLayout) {
    slot = 1 + slots_->next_size_slot;
    if (slot > slots_->size_slots) {
      grow(blocks);
      grew = true;
    }
    slots_->next_size_slot = static_cast<std::uint8_t>((slots_->next_size_slot + 1) % kSizeSlots);
  }
  Slots& slots = *slots_;
  slots.flags[slot] = key.flags;
  slots.entries()[slot] = {key.values, output};
  return grew;
}

void LayoutCache::clear() {
  if (!slots_) return;
  slots_->alike = kAlikeUnknown;
  if (empty()) return;
  slots_->flags.fill(0);
  slots_->next_size_slot = 0;
  slots_->widths_key.flags = 0;
}

void LayoutCache::release(CacheBlocks& blocks) {
  if (slots_) free_block(slots_.release(), &blocks);
}

bool LayoutCache::empty() const {
  if (!slots_) return true;
  for (const std::uint16_t flags : slots_->flags) {
    if (flags != 0) return false;
  }
  return slots_->widths_key.flags == 0;
}

}  // namespace pavona::engine
