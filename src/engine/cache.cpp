#include "engine/cache.h"

#include <bit>

namespace pavona::engine {
namespace {

// Bitwise equality, so that NaN inputs hit like any other value and -0 stays
// apart from 0: a hit then always means "the very same question".
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same(const std::optional<float>& a, const std::optional<float>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || same_bits(*a, *b);
}

bool same(const AvailableSpace& a, const AvailableSpace& b) {
  return a.kind == b.kind && (a.kind != AvailableSpace::Kind::Definite || same_bits(a.value, b.value));
}

// Everything but the run mode.
bool same_question(const LayoutInput& a, const LayoutInput& b) {
  return same(a.known_dimensions.width, b.known_dimensions.width) &&
         same(a.known_dimensions.height, b.known_dimensions.height) &&
         same(a.parent_size.width, b.parent_size.width) && same(a.parent_size.height, b.parent_size.height) &&
         same(a.available_space.width, b.available_space.width) &&
         same(a.available_space.height, b.available_space.height) && a.content_sized == b.content_sized &&
         a.indefinite_for_percentages == b.indefinite_for_percentages && a.width_only == b.width_only;
}

}  // namespace

const LayoutOutput* LayoutCache::find(const LayoutInput& input) const {
  // A full layout also answers the size-only question it was asked.
  if (full_layout_.used && same_question(full_layout_.input, input)) return &full_layout_.output;
  if (input.run_mode == RunMode::PerformLayout) return nullptr;
  for (const Entry& entry : sizes_) {
    if (entry.used && same_question(entry.input, input)) return &entry.output;
  }
  return nullptr;
}

void LayoutCache::store(const LayoutInput& input, const LayoutOutput& output) {
  if (input.run_mode == RunMode::PerformLayout) {
    full_layout_ = Entry{input, output, true};
    return;
  }
  sizes_[next_size_slot_] = Entry{input, output, true};
  next_size_slot_ = static_cast<std::uint8_t>((next_size_slot_ + 1) % kSizeSlots);
}

void LayoutCache::clear() {
  if (empty()) return;
  full_layout_.used = false;
  for (Entry& entry : sizes_) entry.used = false;
  next_size_slot_ = 0;
}

bool LayoutCache::empty() const {
  if (full_layout_.used) return false;
  for (const Entry& entry : sizes_) {
    if (entry.used) return false;
  }
  return true;
}

}  // namespace pavona::engine
