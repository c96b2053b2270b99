// What a layout may take from a node's cache and what it must forget: the
// functions through which the algorithms use the layout cache. The rules
// they follow are written down once, in ARCHITECTURE.md ("The layout
// cache"); the cache itself (layout_cache.h) only files and finds answers.
#pragma once

#include <cstdint>

#include "engine/cache/layout_cache.h"
#include "engine/store/node_store.h"

namespace pavona::engine {

inline bool keeps_cache(const Node& node) { return !node.children.empty(); }

// Which sizes of its containing block a flex container's answers read: the
// width where its padding, border or a width of its is a percentage, the
// height where a height of its is one. Its items' percentages resolve
// against its own sizes, which the rest of the key fixes.
struct BlockReads {
  bool width = true;
  bool height = true;
};

namespace reuse_detail {
inline bool is_percent(Length length) { return length.kind == Length::Kind::Percent; }
inline bool any_percent(const Edges<LengthPercentage>& edges) {
  const auto is = [](LengthPercentage side) { return side.kind == LengthPercentage::Kind::Percent; };
  return is(edges.left) || is(edges.right) || is(edges.top) || is(edges.bottom);
}
inline LayoutCache::Key without_unread_block(LayoutCache::Key key, BlockReads reads) {
  if (!reads.width) {
    key.flags = static_cast<std::uint16_t>(key.flags & ~unsigned{LayoutCache::kParentWidth});
    key.values.parent_width = 0.0f;
  }
  if (!reads.height) {
    key.flags = static_cast<std::uint16_t>(key.flags & ~unsigned{LayoutCache::kParentHeight});
    key.values.parent_height = 0.0f;
  }
  return key;
}
}  // namespace reuse_detail

// A flex container's min- and max-content widths read fewer: the block's
// width through padding and border, its height through the min and max
// heights (which break a column's lines); the container's own width and its
// limits apply after them, and its height comes in the question as a known
// height.
// A shared style (StylePool) without percentages in padding, border or
// sizes reads neither.
inline BlockReads widths_block_reads(const Style& style) {
  using reuse_detail::any_percent;
  using reuse_detail::is_percent;
  if (StylePool::fixed_edges(style).fixed && StylePool::fixed_sizes(style).sizes_fixed) return {false, false};
  return {any_percent(style.padding) || any_percent(style.border),
          is_percent(style.min_size.height) || is_percent(style.max_size.height)};
}

inline BlockReads block_reads(const Style& style) {
  using reuse_detail::is_percent;
  if (StylePool::fixed_edges(style).fixed && StylePool::fixed_sizes(style).sizes_fixed) return {false, false};
  const BlockReads widths = widths_block_reads(style);
  return {widths.width || is_percent(style.size.width) || is_percent(style.min_size.width) ||
              is_percent(style.max_size.width),
          widths.height || is_percent(style.size.height)};
}

// The key a container's cache files a question under, leaving out what its
// answer cannot depend on: a flex container's size and layout never read the
// available height (its items' spaces come from its own sizes), nor the
// sizes of its containing block that block_reads leaves out. A grid
// container keeps the whole question.
inline LayoutCache::Key container_key(const LayoutInput& input, const Style& style) {
  LayoutCache::Key key = LayoutCache::exact_key(input);
  if (style.display == Display::Grid) return key;
  key.flags = static_cast<std::uint16_t>(key.flags & ~unsigned{LayoutCache::kAvailableHeightKind});
  key.values.available_height = 0.0f;
  return reuse_detail::without_unread_block(key, block_reads(style));
}

// The key of a flex container's min- and max-content widths (see
// LayoutCache::find_widths) for the question `asked`.
inline LayoutCache::Key widths_key(const LayoutInput& asked, const Style& style) {
  return reuse_detail::without_unread_block(LayoutCache::exact_key(asked), widths_block_reads(style));
}

// What a cached answer tells a question of the given run mode: a size
// question gets a full layout's sizes, as computing it would have given
// them, with no baseline.
inline LayoutOutput answer_from_cache(const LayoutOutput& cached, RunMode mode) {
  LayoutOutput answer = cached;
  if (mode != RunMode::PerformLayout) answer.first_baseline.reset();
  return answer;
}

// Whether `node` is a single-line flex column whose in-flow children are all
// flex containers. Its layout reads its height only for its items' main
// sizes and their available height, which flex containers never read (see
// container_key): at a known height that is its content height, with
// percentages of the height acting as auto, it lays out as at its content
// height.
inline bool is_single_line_flex_column(const Style& style) {
  const bool column =
      style.flex_direction == FlexDirection::Column || style.flex_direction == FlexDirection::ColumnReverse;
  return style.display == Display::Flex && column && style.flex_wrap == FlexWrap::NoWrap;
}
inline bool has_only_flex_container_items(const NodeStore& store, const Node& node) {
  for (const NodeIndex child : node.children) {
    const Node& item = store[child];
    const Style& style = item.style();
    if (style.display == Display::None || style.position == Position::Absolute) continue;
    if (style.display != Display::Flex || !keeps_cache(item)) return false;
  }
  return true;
}
inline bool lays_out_alike_at_content_height(const NodeStore& store, NodeIndex node) {
  const Node& data = store[node];
  return keeps_cache(data) && is_single_line_flex_column(data.style()) && has_only_flex_container_items(store, data);
}

// For a full layout at a known height that is indefinite for percentages:
// the node's cached full layout at its content height, when that height is
// the one asked and the node lays out alike there; else null.
inline const LayoutOutput* full_layout_at_content_height(const NodeStore& store, NodeIndex node,
                                                         const LayoutInput& input) {
  const Node& data = store[node];
  if (input.run_mode != RunMode::PerformLayout || !input.known_dimensions.height ||
      !input.indefinite_for_percentages.height || input.content_sized.height ||
      !is_single_line_flex_column(data.style())) {
    return nullptr;
  }
  LayoutInput at_content_height = input;
  at_content_height.known_dimensions.height = std::nullopt;
  at_content_height.indefinite_for_percentages.height = false;
  at_content_height.content_sized.height = true;
  const LayoutOutput* found = data.cache.find(container_key(at_content_height, data.style()), RunMode::PerformLayout);
  const bool same_height = found != nullptr && __builtin_bit_cast(std::uint32_t, found->size.height) ==
                                                   __builtin_bit_cast(std::uint32_t, *input.known_dimensions.height);
  return same_height && has_only_flex_container_items(store, data) ? found : nullptr;
}

// Files a computed answer. `laid_out_below`: computing it laid out a
// descendant in full.
inline void file_answer(NodeStore& store, NodeIndex node, const LayoutCache::Key& key, RunMode mode,
                        const LayoutOutput& output, bool laid_out_below) {
  LayoutCache& cache = store[node].cache;
  if (mode != RunMode::PerformLayout && laid_out_below) cache.forget_full_layout();
  if (cache.store(key, mode, output)) store.count_grown_cache();
}

// The run mode of a size question about `node`: a full layout when the
// caller's own final layout will ask it again (`asked_again`) and the node
// keeps a cache, so that the second asking hits.
inline RunMode mode_for_repeated_question(const Node& node, bool asked_again) {
  return asked_again && keeps_cache(node) ? RunMode::PerformLayout : RunMode::ComputeSize;
}

inline void forget_cached_layouts(Node& node) { node.cache.clear(); }

}  // namespace pavona::engine
