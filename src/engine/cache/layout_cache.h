// Per-node results of earlier computations, keyed by their inputs.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/algorithm/layout_input.h"

namespace pavona::engine {

// One slot for the last full layout and a few for size-only queries. A hit
// must give exactly what a recomputation would; what may be filed and what
// must be forgotten is engine/cache/reuse_policy.h's to say. The slots are allocated when
// the first result is stored, so a node that was never laid out costs a
// pointer; a key keeps the question in six floats and a set of flags.
class LayoutCache {
 public:
  // A question without its run mode: absent sizes and non-definite spaces
  // keep 0 in their float, so keys compare bit for bit. The flags of every
  // question have kAsked set: an empty slot (flags 0) matches none.
  struct KeyValues {
    float known_width = 0;
    float known_height = 0;
    float parent_width = 0;
    float parent_height = 0;
    float available_width = 0;
    float available_height = 0;
  };
  enum KeyFlag : std::uint16_t {
    kKnownWidth = 1u << 0,  // the known width is present
    kKnownHeight = 1u << 1,
    kParentWidth = 1u << 2,  // the containing block's width is present
    kParentHeight = 1u << 3,
    // Bits 4-5 and 6-7: the kinds of the available width and height.
    kAvailableHeightKind = 3u << 6,
    kContentSizedWidth = 1u << 8,
    kContentSizedHeight = 1u << 9,
    kIndefiniteWidth = 1u << 10,  // indefinite_for_percentages
    kIndefiniteHeight = 1u << 11,
    kWidthOnly = 1u << 12,
    kAsked = 1u << 13,
  };
  static constexpr unsigned kAvailableWidthShift = 4;
  static constexpr unsigned kAvailableHeightShift = 6;
  struct Key {
    KeyValues values{};
    std::uint16_t flags = 0;
  };
  static Key exact_key(const LayoutInput& input) {
    Key key;
    unsigned flags = kAsked;
    const auto note = [&](std::optional<float> size, float& value, KeyFlag flag) {
      if (!size) return;
      value = *size;
      flags |= flag;
    };
    note(input.known_dimensions.width, key.values.known_width, kKnownWidth);
    note(input.known_dimensions.height, key.values.known_height, kKnownHeight);
    note(input.parent_size.width, key.values.parent_width, kParentWidth);
    note(input.parent_size.height, key.values.parent_height, kParentHeight);
    const AvailableSpace& width = input.available_space.width;
    const AvailableSpace& height = input.available_space.height;
    if (width.kind == AvailableSpace::Kind::Definite) key.values.available_width = width.value;
    if (height.kind == AvailableSpace::Kind::Definite) key.values.available_height = height.value;
    flags |= static_cast<unsigned>(width.kind) << kAvailableWidthShift;
    flags |= static_cast<unsigned>(height.kind) << kAvailableHeightShift;
    if (input.content_sized.width) flags |= kContentSizedWidth;
    if (input.content_sized.height) flags |= kContentSizedHeight;
    if (input.indefinite_for_percentages.width) flags |= kIndefiniteWidth;
    if (input.indefinite_for_percentages.height) flags |= kIndefiniteHeight;
    if (input.width_only) flags |= kWidthOnly;
    key.flags = static_cast<std::uint16_t>(flags);
    return key;
  }
  // Bit for bit, so that NaN inputs hit like any other value and -0 stays
  // apart from 0: a hit then always means "the very same question".
  static bool same_values(const KeyValues& a, const KeyValues& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
  static bool same_key(const Key& a, const Key& b) { return a.flags == b.flags && same_values(a.values, b.values); }

  const LayoutOutput* find(const LayoutInput& input) const { return find(exact_key(input), input.run_mode); }
  bool store(const LayoutInput& input, const LayoutOutput& output) {
    return store(exact_key(input), input.run_mode, output);
  }
  // The same with the key made once by the caller, for a lookup followed by a store.
  const LayoutOutput* find(const Key& key, RunMode mode) const;
  // True when the answer made the cache grow (see kGrownBytes).
  bool store(const Key& key, RunMode mode, const LayoutOutput& output);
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
    if (!slots_) slots_ = make_slots(kFirstSizeSlots);
    slots_->widths_key = key;
    slots_->widths = widths;
  }
  // Facts about the node, a byte of the caller's own coding, that hold while
  // its answers do: whatever changes them (the node's style, its child list,
  // a child's style or child list) also clears the cache. 0 until told, and
  // after a clear.
  std::uint8_t remembered_facts() const { return slots_ ? slots_->facts : 0; }
  void remember_facts(std::uint8_t facts) {
    if (!slots_) slots_ = make_slots(kFirstSizeSlots);
    slots_->facts = facts;
  }
  void clear();
  // Drops the full layout only: the node's subtree no longer is as it left it.
  void forget_full_layout() {
    if (slots_) slots_->flags[kFullLayout] = 0;
  }
  bool empty() const;
  // The bytes the cache holds beyond kStoredBytes: kGrownBytes once it has grown.
  std::size_t grown_bytes() const { return slots_ && slots_->size_slots > kFirstSizeSlots ? kGrownBytes : 0; }

 private:
  // Slot 0 holds the last full layout, the others size-only answers. The
  // flags of all slots sit together, so a lookup reads the values of a slot
  // only when its flags already match.
  static constexpr std::size_t kFullLayout = 0;
  // Six: over the 2404 fixture cases, laying each out and again after one
  // leaf was marked dirty ran the flex algorithm 88129 + 15315 times with
  // three slots, 66744 + 6646 with five, 65363 + 6407 with six, 64916 +
  // 6168 with seven and 64537 + 6073 with ten. Past six a slot spares under
  // 1% of the runs, while a miss compares the flags of every slot and each
  // container's cache grows by an Entry (tests/engine/tuning_constants_test
  // .cpp pins the count).
  static constexpr std::size_t kSizeSlots = 6;
  static constexpr std::size_t kSlots = kSizeSlots + 1;
  // Most containers are asked two size questions at the most, so a cache
  // starts with room for two and grows to six when a third size answer
  // comes, before any answer is replaced: it then holds just what six slots
  // from the start would hold.
  static constexpr std::size_t kFirstSizeSlots = 2;
  // The values of a slot sit beside its answer: a hit reads one or two
  // cache lines past the flags.
  struct Entry {
    KeyValues values{};
    LayoutOutput output;
  };
  // The slots' flags and the widths, followed in the same block by the
  // entries of the full layout and of `size_slots` size answers.
  struct Slots {
    std::array<std::uint16_t, kSlots> flags{};
    std::uint8_t next_size_slot = 0;
    std::uint8_t size_slots = 0;
    std::uint8_t facts = 0;
    Key widths_key;
    Widths widths;

    Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
    const Entry* entries() const { return reinterpret_cast<const Entry*>(this + 1); }
  };
  static_assert(sizeof(Slots) % alignof(Entry) == 0, "the entries follow the header unpadded");
  static constexpr std::size_t block_bytes(std::size_t size_slots) {
    return sizeof(Slots) + (1 + size_slots) * sizeof(Entry);
  }
  struct SlotsDeleter {
    void operator()(Slots* slots) const;
  };
  using SlotsPointer = std::unique_ptr<Slots, SlotsDeleter>;
  // A block with room for `size_slots` size answers, every slot empty.
  static SlotsPointer make_slots(std::size_t size_slots);
  // Moves the answers into a block with room for kSizeSlots.
  void grow();

  SlotsPointer slots_;

 public:
  // The bytes a node's cache holds once it has stored a result (more once it
  // has grown).
  static constexpr std::size_t kStoredBytes = sizeof(Slots) + (1 + kFirstSizeSlots) * sizeof(Entry);
  // What growing adds.
  static constexpr std::size_t kGrownBytes = (kSizeSlots - kFirstSizeSlots) * sizeof(Entry);
};

}  // namespace pavona::engine
