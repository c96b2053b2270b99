// The styles of one tree, each distinct style stored once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pavona_layout/engine.h"

namespace pavona::engine {

// A shared style's padding and border widths worked out once, when none of
// them is a percentage: they are then the same in every containing block.
struct FixedBoxEdges {
  bool fixed = false;
  Edges<float> padding, border;
  Size<float> padding_border;  // padding plus border, left and right, top and bottom
};

// The same of its sizes and margins: sizes that are auto or fixed resolve
// alike against every basis, and so do margins, auto counting as 0.
struct FixedSizes {
  bool sizes_fixed = false;  // size, min and max size
  Size<std::optional<float>> size, min_size, max_size;
  bool margins_fixed = false;
  Edges<float> margin;
};

// Nodes that have identical styles (documents repeat a few dozen styles over
// thousands of nodes) share one copy. Two styles are identical when every
// field has the same bits: 0 and -0 stay apart, and a NaN matches a NaN of
// the same bits, so a shared copy always gives what a node's own copy would.
// A style stays where it is until its last user lets it go.
class StylePool {
 public:
  StylePool() = default;
  ~StylePool();
  StylePool(const StylePool&) = delete;
  StylePool& operator=(const StylePool&) = delete;

  // The shared copy of `style`, with one more user. `style` may be a shared
  // copy itself.
  const Style* acquire(const Style& style);
  // One user fewer; the copy is freed with its last user.
  void release(const Style* style);
  // The fixed edges of a shared copy (one that acquire returned).
  static const FixedBoxEdges& fixed_edges(const Style& shared);
  static const FixedSizes& fixed_sizes(const Style& shared);

  // Every field of a style as whole words of its bits, so that styles compare
  // and hash without reading padding bytes.
  static constexpr std::size_t kStyleWords = 47;
  using StyleWords = std::array<std::uint32_t, kStyleWords>;
  static StyleWords words_of(const Style& s);

  std::size_t distinct_count() const { return count_; }
  // The bytes of the table and of every shared copy.
  std::size_t allocated_bytes() const;

 private:
  struct Entry {
    Style style;  // first: a style's address is its entry's
    FixedBoxEdges edges;
    FixedSizes sizes;
    StyleWords words;  // of `style`
    std::uint32_t users = 0;
    std::uint32_t hash = 0;
  };

  // Open addressing with linear probing, a power-of-two number of places,
  // at most half of them taken.
  std::size_t home_of(std::uint32_t hash) const { return hash & (table_.size() - 1); }
  void grow();

  std::vector<Entry*> table_;
  std::size_t count_ = 0;
  // The entry that acquire returned last, while it lives: a tree is often
  // built from runs of nodes of one style.
  Entry* last_ = nullptr;
};

inline const FixedBoxEdges& StylePool::fixed_edges(const Style& shared) {
  return reinterpret_cast<const Entry*>(&shared)->edges;
}
inline const FixedSizes& StylePool::fixed_sizes(const Style& shared) {
  return reinterpret_cast<const Entry*>(&shared)->sizes;
}

}  // namespace pavona::engine
