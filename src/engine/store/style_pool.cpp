/*
 * Interns styles: acquire flattens a style into words, tries the entry it returned last, then
 * hashes the words and probes an open-addressed table, adding an entry with one user when none
 * matches. Equality rests on the words; the hash picks where probing starts. A new entry also has
 * its percentage-free edges and sizes resolved in advance. Each acquire needs one matching
 * release, which deletes the entry at zero users and closes the gap in the table.
 */
#include "engine/store/style_pool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>

#include "engine/algorithm/box.h"

namespace pavona::engine {
namespace {

constexpr std::size_t kStyleWords = StylePool::kStyleWords;
using StyleWords = std::array<std::uint32_t, kStyleWords>;
static_assert(sizeof(Style) == 192,
              "a field added to Style must join words_of, or styles that differ in it are shared");

// A float's bits. The C++ library of the oldest systems the binaries are
// built for has no std::bit_cast.
std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

template <typename Enum>
std::uint32_t code(Enum value) {
  return static_cast<std::uint32_t>(value);
}
// An empty optional becomes 0 and a set one its code plus 1, so an unset field stays distinct from
// one set to the enumerator of value 0.
template <typename Enum>
std::uint32_t code(std::optional<Enum> value) {
  return value ? code(*value) + 1 : 0;
}

}  // namespace

// Writes 3 words of packed enums, 12 for the three sizes, 2 for grow and shrink, 2 for the basis,
// 24 for the three sets of edges and 4 for the gap: 47, exactly kStyleWords. A word left out would
// stay uninitialised and could make equal styles compare unequal; one too many would write past
// the array.
StylePool::StyleWords StylePool::words_of(const Style& s) {
  StyleWords words;  // every word is written below
  std::size_t next = 0;
  const auto put = [&](std::uint32_t word) { words[next++] = word; };
  const auto put_length = [&](auto length) {
    put(code(length.kind));
    put(bits_of(length.value));
  };
  const auto put_edges = [&](const auto& edges) {
    put_length(edges.left);
    put_length(edges.right);
    put_length(edges.top);
    put_length(edges.bottom);
  };
  // Each code has eight bits and must stay below 256, or it would run into its neighbour: codes 1,
  // 0, 2, 0 give 0x00020001.
  put(code(s.display) | code(s.position) << 8 | code(s.overflow_x) << 16 | code(s.overflow_y) << 24);
  put(code(s.flex_direction) | code(s.flex_wrap) << 8 | code(s.align_items) << 16 | code(s.align_self) << 24);
  put(code(s.align_content) | code(s.justify_content) << 8);
  for (const Size<Length>* size : {&s.size, &s.min_size, &s.max_size}) {
    put_length(size->width);
    put_length(size->height);
  }
  put(bits_of(s.flex_grow));
  put(bits_of(s.flex_shrink));
  put_length(s.flex_basis);
  put_edges(s.margin);
  put_edges(s.padding);
  put_edges(s.border);
  put_length(s.gap.width);
  put_length(s.gap.height);
  return words;
}

namespace {

// Four lanes of two words a step, so that the multiplications do not wait
// for one another.
std::uint32_t hash_of(const StyleWords& words) {
  std::uint64_t lanes[4] = {0x9e3779b97f4a7c15u, 0xc2b2ae3d27d4eb4fu, 0x165667b19e3779f9u, 0x27d4eb2f165667c5u};
  // The 47 words make 23 pairs, dealt to the lanes in turn; the last word, left without a partner,
  // seeds the final hash below.
  for (std::size_t i = 0; i + 1 < kStyleWords; i += 2) {
    std::uint64_t& lane = lanes[(i / 2) % 4];
    lane = (lane ^ (std::uint64_t{words[i]} << 32 | words[i + 1])) * 0xff51afd7ed558ccdu;
    lane ^= lane >> 29;
  }
  std::uint64_t hash = words[kStyleWords - 1];
  for (const std::uint64_t lane : lanes) hash = (hash ^ lane) * 0xc4ceb9fe1a85ec53u;
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Resolved as every caller would resolve them: a basis changes nothing
// without percentages.
FixedBoxEdges fixed_edges_of(const Style& style) {
  FixedBoxEdges edges;
  const auto fixed = [](const Edges<LengthPercentage>& e) {
    return e.left.kind == LengthPercentage::Kind::Fixed && e.right.kind == LengthPercentage::Kind::Fixed &&
           e.top.kind == LengthPercentage::Kind::Fixed && e.bottom.kind == LengthPercentage::Kind::Fixed;
  };
  edges.fixed = fixed(style.padding) && fixed(style.border);
  if (!edges.fixed) return edges;
  edges.padding = resolve(style.padding, std::nullopt);
  edges.border = resolve(style.border, std::nullopt);
  edges.padding_border = sum(padding_and_border(edges.padding, edges.border));
  return edges;
}

// Auto passes as fixed here, since only a percentage needs a basis. One percentage among the six
// sizes leaves all six unresolved; the margins are judged apart.
FixedSizes fixed_sizes_of(const Style& style) {
  FixedSizes sizes;
  const auto fixed = [](Length length) { return length.kind != Length::Kind::Percent; };
  const auto both = [&](const Size<Length>& size) { return fixed(size.width) && fixed(size.height); };
  sizes.sizes_fixed = both(style.size) && both(style.min_size) && both(style.max_size);
  if (sizes.sizes_fixed) {
    sizes.size = resolve(style.size, OptionalSize{});
    sizes.min_size = resolve(style.min_size, OptionalSize{});
    sizes.max_size = resolve(style.max_size, OptionalSize{});
  }
  const Edges<Length>& margin = style.margin;
  sizes.margins_fixed = fixed(margin.left) && fixed(margin.right) && fixed(margin.top) && fixed(margin.bottom);
  if (sizes.margins_fixed) sizes.margin = resolve_margin(margin, std::nullopt);
  return sizes;
}

}  // namespace

StylePool::~StylePool() {
  for (Entry* entry : table_) delete entry;
}

const Style* StylePool::acquire(const Style& style) {
  const StyleWords words = words_of(style);
  if (last_ != nullptr && last_->words == words) {
    ++last_->users;
    return &last_->style;
  }
  const std::uint32_t hash = hash_of(words);
  if (!table_.empty()) {
    // An empty place ends the search: release leaves no gap inside a run, and at least half the
    // places are empty.
    for (std::size_t place = home_of(hash); table_[place] != nullptr; place = (place + 1) & (table_.size() - 1)) {
      Entry& entry = *table_[place];
      if (entry.hash == hash && entry.words == words) {
        ++entry.users;
        last_ = &entry;
        return &entry.style;
      }
    }
  }
  // The first style makes a table of 16 places; the ninth doubles it, as 2 * 9 > 16. The home is
  // worked out afterwards because it depends on the table's size.
  if (2 * (count_ + 1) > table_.size()) grow();
  std::size_t place = home_of(hash);
  while (table_[place] != nullptr) place = (place + 1) & (table_.size() - 1);
  table_[place] = new Entry{style, fixed_edges_of(style), fixed_sizes_of(style), words, 1, hash};
  ++count_;
  last_ = table_[place];
  return &table_[place]->style;
}

void StylePool::release(const Style* style) {
  static_assert(std::is_standard_layout_v<Entry> && offsetof(Entry, style) == 0);
  Entry* const entry = reinterpret_cast<Entry*>(const_cast<Style*>(style));
  if (--entry->users != 0) return;
  const std::size_t mask = table_.size() - 1;
  std::size_t hole = home_of(entry->hash);
  while (table_[hole] != entry) hole = (hole + 1) & mask;
  // Backward-shift deletion: each entry after the hole in its run moves into
  // it unless its home lies cyclically after the hole, so every entry stays
  // reachable from its home without tombstones.
  for (std::size_t place = (hole + 1) & mask; table_[place] != nullptr; place = (place + 1) & mask) {
    const std::size_t home = home_of(table_[place]->hash);
    // The second case is a run that wraps past the table's end. With 16 places, hole 14 and place
    // 1, an entry whose home is 15 stays, as 14 < 15; one whose home is 14 moves, or probing from
    // 14 would stop at the hole.
    const bool stays = hole <= place ? hole < home && home <= place : hole < home || home <= place;
    if (stays) continue;
    table_[hole] = table_[place];
    hole = place;
  }
  table_[hole] = nullptr;
  // Otherwise the next acquire would compare against a freed entry.
  if (last_ == entry) last_ = nullptr;
  delete entry;
  --count_;
}

std::size_t StylePool::allocated_bytes() const { return table_.capacity() * sizeof(Entry*) + count_ * sizeof(Entry); }

void StylePool::grow() {
  std::vector<Entry*> old(std::max<std::size_t>(16, 2 * table_.size()), nullptr);
  // After the swap home_of works with the new size. Only pointers move, so shared styles keep
  // their addresses.
  old.swap(table_);
  for (Entry* entry : old) {
    if (entry == nullptr) continue;
    std::size_t place = home_of(entry->hash);
    while (table_[place] != nullptr) place = (place + 1) & (table_.size() - 1);
    table_[place] = entry;
  }
}

}  // namespace pavona::engine
