/*
 * Answers repeated layout questions about a node from results stored earlier. key_of packs a
 * question into six floats and a flag word; store files the answer under that key, and find
 * returns an answer whose key matches in both parts. The full layout has one slot, while size-only
 * answers share a ring. Flags of 0 mark a slot as empty, so clear and empty work on the flags
 * alone.
 */
#include "engine/cache.h"

#include <cstring>

namespace pavona::engine {
namespace {

// Bit for bit, so that NaN inputs hit like any other value and -0 stays
// apart from 0: a hit then always means "the very same question".
bool same_bits(const std::array<float, 6>& a, const std::array<float, 6>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

// Flags of a key: presence of each optional size, the kind of each available
// space (two bits each) and the question's switches.
constexpr std::uint16_t kKnownWidth = 1u << 0;
constexpr std::uint16_t kKnownHeight = 1u << 1;
constexpr std::uint16_t kParentWidth = 1u << 2;
constexpr std::uint16_t kParentHeight = 1u << 3;
constexpr int kAvailableWidthShift = 4;
constexpr int kAvailableHeightShift = 6;
constexpr std::uint16_t kContentSizedWidth = 1u << 8;
constexpr std::uint16_t kContentSizedHeight = 1u << 9;
constexpr std::uint16_t kIndefiniteWidth = 1u << 10;
constexpr std::uint16_t kIndefiniteHeight = 1u << 11;
constexpr std::uint16_t kWidthOnly = 1u << 12;
constexpr std::uint16_t kAsked = 1u << 13;  // set in every question's key

}  // namespace

// The run mode stays out of the key, which lets find match a size question against the full
// layout. For example, a known width of 100 and a parent width of 400 fill values 0 and 2 and add
// 1 + 4 to kAsked and the kind bits.
LayoutCache::Key LayoutCache::key_of(const LayoutInput& input) {
  Key key;
  std::uint16_t flags = kAsked;
  const auto optional = [&](const std::optional<float>& value, std::size_t slot, std::uint16_t flag) {
    // An absent size and a known size of 0 both leave 0 in the slot; only the flag tells them
    // apart.
    if (value) {
      key.values[slot] = *value;
      flags |= flag;
    }
  };
  const auto space = [&](const AvailableSpace& value, std::size_t slot, int shift) {
    if (value.kind == AvailableSpace::Kind::Definite) key.values[slot] = value.value;
    // Each kind has two bits, so a value above 3 would spill into the neighbouring flags.
    flags |= static_cast<std::uint16_t>(static_cast<unsigned>(value.kind) << shift);
  };
  optional(input.known_dimensions.width, 0, kKnownWidth);
  optional(input.known_dimensions.height, 1, kKnownHeight);
  optional(input.parent_size.width, 2, kParentWidth);
  optional(input.parent_size.height, 3, kParentHeight);
  space(input.available_space.width, 4, kAvailableWidthShift);
  space(input.available_space.height, 5, kAvailableHeightShift);
  if (input.content_sized.width) flags |= kContentSizedWidth;
  if (input.content_sized.height) flags |= kContentSizedHeight;
  if (input.indefinite_for_percentages.width) flags |= kIndefiniteWidth;
  if (input.indefinite_for_percentages.height) flags |= kIndefiniteHeight;
  if (input.width_only) flags |= kWidthOnly;
  key.flags = flags;
  return key;
}

// The result points into a slot, so a later store may overwrite it; null means a miss.
const LayoutOutput* LayoutCache::find(const LayoutInput& input) const {
  if (!slots_) return nullptr;
  const Key key = key_of(input);
  const auto matches = [&](const Entry& entry) {
    return entry.key.flags == key.flags && same_bits(entry.key.values, key.values);
  };
  // A full layout also answers the size-only question it was asked.
  if (matches(slots_->full_layout)) return &slots_->full_layout.output;
  // A size-only answer placed no children, so it can't stand in for a full layout.
  if (input.run_mode == RunMode::PerformLayout) return nullptr;
  for (const Entry& entry : slots_->sizes) {
    if (matches(entry)) return &entry.output;
  }
  return nullptr;
}

void LayoutCache::store(const LayoutInput& input, const LayoutOutput& output) {
  if (!slots_) slots_ = std::make_unique<Slots>();
  const Entry entry{output, key_of(input)};
  if (input.run_mode == RunMode::PerformLayout) {
    slots_->full_layout = entry;
    return;
  }
  slots_->sizes[slots_->next_size_slot] = entry;
  // The ring wraps, so the oldest size answer is the next to be replaced.
  slots_->next_size_slot = static_cast<std::uint8_t>((slots_->next_size_slot + 1) % kSizeSlots);
}

void LayoutCache::clear() {
  // Also covers slots that were never allocated, which the lines below dereference.
  if (empty()) return;
  slots_->full_layout.key.flags = 0;
  for (Entry& entry : slots_->sizes) entry.key.flags = 0;
  slots_->next_size_slot = 0;
}

bool LayoutCache::empty() const {
  if (!slots_) return true;
  if (slots_->full_layout.key.flags != 0) return false;
  for (const Entry& entry : slots_->sizes) {
    if (entry.key.flags != 0) return false;
  }
  return true;
}

}  // namespace pavona::engine
