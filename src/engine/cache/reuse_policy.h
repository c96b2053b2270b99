// What a layout may take from a node's cache and what it must forget: the
// functions through which the algorithms use the layout cache. The rules
// they follow are written down once, in ARCHITECTURE.md ("The layout
// cache"); the cache itself (layout_cache.h) only files and finds answers.
#pragma once

#include <cstdint>

#include "engine/algorithm/box_alignment.h"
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

namespace reuse_detail {
inline bool is_column(const Style& style) {
  return style.flex_direction == FlexDirection::Column || style.flex_direction == FlexDirection::ColumnReverse;
}
// An item of a single-line row placed at the line's top whatever its size.
inline bool ignores_line_height(const Style& container, const Style& item) {
  const Edges<Length>& margin = item.margin;
  if (margin.top.is_auto() || margin.bottom.is_auto()) return false;
  switch (used_align_self(container, item)) {
    case AlignItems::Start:
    case AlignItems::FlexStart:
    case AlignItems::Baseline:
      return true;
    case AlignItems::Stretch:
      return !item.size.height.is_auto();
    default:
      return false;
  }
}
// What lays_out_alike_at_content_height and full_layout_at_content_height
// ask of the container's style and items, found in one pass.
struct HeightReuse {
  bool alike = false;
  // A row whose known height, definite for percentages, reaches nothing that
  // a height indefinite for them would not: no gap between its lines and no
  // height, min-height or max-height of an in-flow item is a percentage (its
  // stretched items take the line's size either way, and what lies deeper
  // resolves against the items' own sizes).
  bool reads_no_percentage_of_height = false;
};
inline HeightReuse height_reuse(const NodeStore& store, const Node& data, bool text_only_leaves) {
  const Style& style = data.style();
  const bool column = is_column(style);
  if (column && style.flex_wrap != FlexWrap::NoWrap) return {};
  if (!column && style.flex_wrap == FlexWrap::WrapReverse) return {};
  const bool single_row = !column && style.flex_wrap == FlexWrap::NoWrap;
  HeightReuse reuse{true, !column && style.gap.height.kind != LengthPercentage::Kind::Percent};
  for (const NodeIndex child : data.children) {
    const Node& item = store[child];
    const Style& item_style = item.style();
    if (item_style.display == Display::None || item_style.position == Position::Absolute) continue;
    if (keeps_cache(item) ? item_style.display != Display::Flex : !text_only_leaves) return {};
    if (single_row && !ignores_line_height(style, item_style)) return {};
    if (is_percent(item_style.size.height) || is_percent(item_style.min_size.height) ||
        is_percent(item_style.max_size.height)) {
      reuse.reads_no_percentage_of_height = false;
    }
  }
  return reuse;
}
// Remembered in the node's cache (one bit that it is known, one per fact).
inline HeightReuse remembered_height_reuse(NodeStore& store, NodeIndex node, bool text_only_leaves) {
  Node& data = store[node];
  if (!keeps_cache(data) || data.style().display != Display::Flex) return {};
  if (!text_only_leaves) return height_reuse(store, data, false);
  if (const std::uint8_t facts = data.cache.remembered_facts()) return {(facts & 2u) != 0, (facts & 4u) != 0};
  const HeightReuse reuse = height_reuse(store, data, true);
  data.cache.remember_facts(
      static_cast<std::uint8_t>(1u | (reuse.alike ? 2u : 0u) | (reuse.reads_no_percentage_of_height ? 4u : 0u)));
  return reuse;
}
}  // namespace reuse_detail

// Whether a flex container `node`, laid out at a known height that is
// indefinite for percentages and is the height it takes from its content,
// lays out as it does at its content height. Its percentages of the height
// act as auto either way, and its items get the same sizes when nothing
// reads what differs between the two: its inner height as a definite
// space, its min and max heights, and the line size a single line takes
// from a definite height.
// - Its items must not read their available height. Flex containers never
//   do (see container_key), nor do leaves measured from their text alone
//   (`text_only_leaves`, LayoutContext::leaves_measure_text_only).
// - A single-line column sizes its items along its height: at its content
//   height they keep their sizes. A column that wraps breaks its lines at a
//   known height and is left out.
// - A row's lines take their heights from their items; a multi-line row
//   aligns them in inner sizes computed alike. A single line takes the
//   known height less padding and border, which may differ in the last
//   bit from the height it took from its items: no item may read it
//   (stretch, center, end, auto margins or wrap-reverse would).
// With text-only leaves the answer is remembered in the node's cache, so
// that a relayout does not read every item again.
inline bool lays_out_alike_at_content_height(NodeStore& store, NodeIndex node, bool text_only_leaves) {
  return reuse_detail::remembered_height_reuse(store, node, text_only_leaves).alike;
}

// For a full layout at a known height: the node's cached full layout at its
// content height, when that height is the one asked and the node lays out
// alike there; else null. The known height is indefinite for percentages,
// or it is a row's that reads no percentage of it (HeightReuse).
inline const LayoutOutput* full_layout_at_content_height(NodeStore& store, NodeIndex node, const LayoutInput& input,
                                                         bool text_only_leaves) {
  const Node& data = store[node];
  if (input.run_mode != RunMode::PerformLayout || !input.known_dimensions.height || input.content_sized.height) {
    return nullptr;
  }
  LayoutInput at_content_height = input;
  at_content_height.known_dimensions.height = std::nullopt;
  at_content_height.indefinite_for_percentages.height = false;
  at_content_height.content_sized.height = true;
  const LayoutOutput* found = data.cache.find(container_key(at_content_height, data.style()), RunMode::PerformLayout);
  const bool same_height = found != nullptr && __builtin_bit_cast(std::uint32_t, found->size.height) ==
                                                   __builtin_bit_cast(std::uint32_t, *input.known_dimensions.height);
  if (!same_height) return nullptr;
  const reuse_detail::HeightReuse reuse = reuse_detail::remembered_height_reuse(store, node, text_only_leaves);
  return reuse.alike && (input.indefinite_for_percentages.height || reuse.reads_no_percentage_of_height) ? found
                                                                                                         : nullptr;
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
