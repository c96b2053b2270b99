// Per-node results of earlier computations, keyed by their inputs.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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
  // A question without its run mode: absent sizes and non-definite spaces
  // keep 0 in their float, so keys compare bit for bit. The flags of every
  // question have a bit set: an empty slot (flags 0) matches none.
  struct Key {
    std::array<float, 6> values{};  // known width, height; parent width, height; available width, height
    std::uint16_t flags = 0;
  };
  static Key key_of(const LayoutInput& input) {
    // Flags: presence of each optional size, the kind of each available
    // space (two bits each) and the question's switches.
    Key key;
    unsigned flags = 1u << 13;  // set in every question's key
    if (input.known_dimensions.width) {
      key.values[0] = *input.known_dimensions.width;
      flags |= 1u << 0;
    }
    if (input.known_dimensions.height) {
      key.values[1] = *input.known_dimensions.height;
      flags |= 1u << 1;
    }
    if (input.parent_size.width) {
      key.values[2] = *input.parent_size.width;
      flags |= 1u << 2;
    }
    if (input.parent_size.height) {
      key.values[3] = *input.parent_size.height;
      flags |= 1u << 3;
    }
    const AvailableSpace& width = input.available_space.width;
    const AvailableSpace& height = input.available_space.height;
    if (width.kind == AvailableSpace::Kind::Definite) key.values[4] = width.value;
    if (height.kind == AvailableSpace::Kind::Definite) key.values[5] = height.value;
    flags |= static_cast<unsigned>(width.kind) << 4;
    flags |= static_cast<unsigned>(height.kind) << 6;
    flags |= static_cast<unsigned>(input.content_sized.width) << 8;
    flags |= static_cast<unsigned>(input.content_sized.height) << 9;
    flags |= static_cast<unsigned>(input.indefinite_for_percentages.width) << 10;
    flags |= static_cast<unsigned>(input.indefinite_for_percentages.height) << 11;
    flags |= static_cast<unsigned>(input.width_only) << 12;
    key.flags = static_cast<std::uint16_t>(flags);
    return key;
  }
  // The flags a question to a node without children keeps, from its style:
  // a leaf's size never depends on the width-only switch or on whether its
  // known sizes are definite for percentages; its containing block matters
  // only in an axis where a percentage needs it (padding and border take the
  // width), and the content-sized switch only in an axis where its style sets
  // a size, min or max. Questions that differ in nothing else share an answer.
  static std::uint16_t leaf_key_mask(const Style& style) {
    const auto percent = [](auto length) { return length.kind == decltype(length)::Kind::Percent; };
    const auto any_percent = [&](const Edges<LengthPercentage>& e) {
      return percent(e.left) || percent(e.right) || percent(e.top) || percent(e.bottom);
    };
    const bool parent_width = any_percent(style.padding) || any_percent(style.border) ||
                              percent(style.size.width) || percent(style.min_size.width) ||
                              percent(style.max_size.width);
    const bool parent_height =
        percent(style.size.height) || percent(style.min_size.height) || percent(style.max_size.height);
    const bool own_width =
        !style.size.width.is_auto() || !style.min_size.width.is_auto() || !style.max_size.width.is_auto();
    const bool own_height =
        !style.size.height.is_auto() || !style.min_size.height.is_auto() || !style.max_size.height.is_auto();
    unsigned mask = 0xffffu & ~((1u << 10) | (1u << 11) | (1u << 12));
    if (!parent_width) mask &= ~(1u << 2);
    if (!parent_height) mask &= ~(1u << 3);
    if (!own_width) mask &= ~(1u << 8);
    if (!own_height) mask &= ~(1u << 9);
    return static_cast<std::uint16_t>(mask);
  }
  static Key leaf_key(Key key, std::uint16_t mask) {
    key.flags &= mask;
    if (!(key.flags & (1u << 2))) key.values[2] = 0.0f;
    if (!(key.flags & (1u << 3))) key.values[3] = 0.0f;
    return key;
  }
  // A flex container's size and layout never read the available height (its
  // items' spaces come from its own sizes): questions that differ only there
  // share an answer.
  static Key flex_container_key(Key key) {
    key.flags = static_cast<std::uint16_t>(key.flags & ~(3u << 6));
    key.values[5] = 0.0f;
    return key;
  }
  static bool same_key(const Key& a, const Key& b) {
    return a.flags == b.flags && std::memcmp(a.values.data(), b.values.data(), sizeof(a.values)) == 0;
  }

  const LayoutOutput* find(const LayoutInput& input) const { return find(key_of(input), input.run_mode); }
  void store(const LayoutInput& input, const LayoutOutput& output) { store(key_of(input), input.run_mode, output); }
  // The same with the key made once by the caller, for a lookup followed by a store.
  const LayoutOutput* find(const Key& key, RunMode mode) const;
  void store(const Key& key, RunMode mode, const LayoutOutput& output);
  // A flex container's content-box min- and max-content widths, which its
  // min- and max-content questions share: one answer, for the last inputs
  // they were computed from (a key of the caller's making). Cleared with the
  // rest of the cache.
  struct Widths {
    float min_content = 0;
    float max_content = 0;
  };
  const Widths* find_widths(const Key& key) const {
    if (!slots_ || !same_key(slots_->widths_key, key)) return nullptr;
    return &slots_->widths;
  }
  void store_widths(const Key& key, Widths widths) {
    if (!slots_) slots_ = std::make_unique<Slots>();
    slots_->widths_key = key;
    slots_->widths = widths;
  }
  void clear();
  // Drops the full layout only: the node's subtree no longer is as it left it.
  void forget_full_layout() {
    if (slots_) slots_->flags[kFullLayout] = 0;
  }
  bool empty() const;

 private:
  // Slot 0 holds the last full layout, the others size-only answers. The
  // flags of all slots sit together, so a lookup reads the values of a slot
  // only when its flags already match.
  static constexpr std::size_t kFullLayout = 0;
  static constexpr std::size_t kSizeSlots = 6;
  static constexpr std::size_t kSlots = kSizeSlots + 1;
  // The values of a slot sit beside its answer: a hit reads one or two
  // cache lines past the flags.
  struct Entry {
    std::array<float, 6> values{};
    LayoutOutput output;
  };
  struct Slots {
    std::array<std::uint16_t, kSlots> flags{};
    std::uint8_t next_size_slot = 0;
    std::array<Entry, kSlots> entries{};
    Key widths_key;
    Widths widths;
  };

  std::unique_ptr<Slots> slots_;

 public:
  // The bytes a node's cache holds once it has stored a result.
  static constexpr std::size_t kStoredBytes = sizeof(Slots);
};

}  // namespace pavona::engine
