// The parts of the flex formatting context (CSS Flexible Box Layout Level 1),
// one group of steps of the flex layout algorithm (section 9) per file:
//   container.cpp         9.2  available space, the container's line limit
//   items.cpp             9.1  flex items; 9.2 step 3 flex base and hypothetical main sizes
//   lines.cpp             9.3  collecting items into lines
//   flexible_lengths.cpp  9.7  resolving flexible lengths
//   cross_sizes.cpp       9.4  cross sizes of items and lines
//   alignment.cpp         9.5, 9.6  main- and cross-axis alignment, the final layout of the items
//   intrinsic.cpp         9.9  intrinsic sizes of the container
//   static_position.cpp   4.1  static positions of absolutely positioned children
// flex.cpp runs them in the order of section 9. Where the standard leaves
// room, the choices follow Chromium.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/algorithm/box.h"
#include "engine/algorithm/box_alignment.h"
#include "engine/algorithm/layout_context.h"
#include "engine/runtime/scratch.h"

namespace pavona::engine::flex {

// ---------------------------------------------------------------------------
// Axes.

template <typename T>
T main_of(const Size<T>& size, bool row) {
  return row ? size.width : size.height;
}
template <typename T>
T cross_of(const Size<T>& size, bool row) {
  return row ? size.height : size.width;
}
template <typename T>
Size<T> physical(T main, T cross, bool row) {
  return row ? Size<T>{main, cross} : Size<T>{cross, main};
}

// ---------------------------------------------------------------------------
// The data the steps pass along.

// One flex item. Main and cross values are in the container's axes; sizes
// are border-box sizes (every box is border-box sized). Margins are kept in
// physical order: "before" is the left or top side, "after" the right or
// bottom side, whatever the direction.
struct FlexItem {
  NodeIndex node = kNoNode;
  AlignItems align_self = AlignItems::Stretch;

  std::optional<float> size_main, size_cross;  // preferred sizes, when definite
  bool cross_is_auto = true;                   // computed cross size auto (not an unresolved percentage)
  bool definite_basis = false;                 // the flex basis (or main size) is definite
  std::optional<float> min_main, min_cross;    // auto min main: the automatic minimum
  // The automatic minimum is not known yet: it cannot exceed the flex base
  // size, so only shrinking below that size needs it (see
  // determine_automatic_minimum).
  bool automatic_minimum_pending = false;
  std::optional<float> max_main, max_cross;
  float margin_main_before = 0, margin_main_after = 0, margin_cross_before = 0, margin_cross_after = 0;
  bool auto_main_before = false, auto_main_after = false, auto_cross_before = false, auto_cross_after = false;
  float padding_border_main = 0, padding_border_cross = 0;
  float flex_grow = 0, flex_shrink = 0;

  // The cross size imposed while measuring: the stretched size when it is
  // known before the lines are (single-line container of definite cross size).
  std::optional<float> measured_cross;
  // A leaf of one content size (has_one_content_size) gave its cross size
  // with its flex base size or its content size suggestion: its cross size
  // at any main size, as it keeps its own axes apart.
  std::optional<float> content_cross;

  float flex_base_size = 0;
  float hypothetical_main_size = 0;
  float target_main_size = 0;
  bool frozen = false;
  float hypothetical_cross_size = 0;
  float target_cross_size = 0;
  bool stretched = false;
  float baseline = 0;  // from the border-box cross-start edge, for baseline-aligned items

  float offset_main = 0;  // border-box position inside the content box, physical
  float offset_cross = 0;

  float margins_main() const { return margin_main_before + margin_main_after; }
  float margins_cross() const { return margin_cross_before + margin_cross_after; }
  float outer_hypothetical_main() const { return hypothetical_main_size + margins_main(); }
  float outer_target_main() const { return target_main_size + margins_main(); }
  float outer_flex_base() const { return flex_base_size + margins_main(); }
  float outer_hypothetical_cross() const { return hypothetical_cross_size + margins_cross(); }
  bool has_auto_cross_margin() const { return auto_cross_before || auto_cross_after; }
  // CSS Flexbox 9.4 step 11: an auto cross size with no auto margin stretches.
  bool stretches() const { return align_self == AlignItems::Stretch && cross_is_auto && !has_auto_cross_margin(); }
};

// The items of one line are items[begin, end).
struct FlexLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  float cross_size = 0;
  // Of the baseline-aligned items: ascents from their top margin edges,
  // descents below their baselines to their bottom margin edges.
  BaselineGroup baselines;
  float offset_cross = 0;  // physical, inside the content box
};

inline void append_line(std::vector<FlexLine>& lines, std::size_t begin, std::size_t end) {
  FlexLine& line = lines.emplace_back();
  line.begin = begin;
  line.end = end;
}

inline std::span<FlexItem> items_of(std::span<FlexItem> items, const FlexLine& line) {
  return items.subspan(line.begin, line.end - line.begin);
}

// The container, as its items see it.
struct FlexContainer {
  const Style* style = nullptr;
  bool row = true;
  bool main_reversed = false;
  bool wrap = false;
  bool wrap_reverse = false;
  Edges<float> padding{};
  Edges<float> border{};
  Size<float> padding_border{0, 0};
  OptionalSize min_size{};  // border box
  OptionalSize max_size{};
  OptionalSize inner{};               // the content box, when known
  OptionalSize percent_basis{};       // the content box, when definite: what percentages inside resolve against
  Size<AvailableSpace> item_space{};  // for the items' margin boxes
  float main_gap = 0;
  float cross_gap = 0;
  // The container is being laid out in full (not sized, not measured for
  // its intrinsic widths): its items' sizes are final ones.
  bool full_layout = false;
  // The question fixes the container's width (it is not sized from its
  // content): its full layout at that width, asked next, asks its items
  // what this run asks them.
  bool width_fixed = false;
};

// A container's content-box widths, or an item's width contributions.
struct IntrinsicWidths {
  float min_content = 0;
  float max_content = 0;
};

// One set of buffers per nesting level of flex containers: a container keeps
// its level while its items lay out their own children one level deeper.
// The container descriptions live here too, off the recursion's stack.
struct FlexLevel {
  std::vector<FlexItem> items;
  std::vector<FlexLine> lines;
  std::vector<IntrinsicWidths> contributions;  // a column container's items, while its widths are found
  FlexContainer container;
  FlexContainer intrinsic;  // the container with an indefinite width
};

}  // namespace pavona::engine::flex

namespace pavona::engine {
struct FlexScratch : ScratchLevels<flex::FlexLevel> {};
}  // namespace pavona::engine

namespace pavona::engine::flex {

// ---------------------------------------------------------------------------
// Alignment values the steps share.

// The alignment an item uses inside its line, in physical terms:
// wrap-reverse puts the cross-start edge at the far side of the line.
inline AlignItems physical_item_alignment(AlignItems align, bool wrap_reverse) {
  // A stretch that min/max sizes stop (or auto margins prevent) aligns as flex-start.
  if (align == AlignItems::Stretch) align = AlignItems::FlexStart;
  if (wrap_reverse) {
    if (align == AlignItems::FlexStart) return AlignItems::FlexEnd;
    if (align == AlignItems::FlexEnd) return AlignItems::FlexStart;
  }
  return align;
}

// In a column the items' baselines are vertical: Chromium synthesizes each
// one from the item's left border edge, so baseline alignment lines up
// those edges.
inline bool is_baseline_aligned(const FlexItem& item) {
  return item.align_self == AlignItems::Baseline && !item.has_auto_cross_margin();
}

// ---------------------------------------------------------------------------
// 9.2: the container and its available space (container.cpp). The small
// steps that every container or item runs through are defined here, inline.

// The container's style resolved against its containing block.
void describe_container(FlexContainer& container, const Style& style, const LayoutInput& input);

// The container's border-box size as far as the parent or its style fixes
// it; an auto width is the caller's to find (fit-content), an auto height
// comes from the lines.
inline OptionalSize fixed_container_size(const FlexContainer& container, const Style& style, const LayoutInput& input) {
  OptionalSize styled = resolve(style.size, input.parent_size);
  if (input.content_sized.width) styled.width = std::nullopt;
  if (input.content_sized.height) styled.height = std::nullopt;
  OptionalSize size{input.known_dimensions.width, input.known_dimensions.height};
  if (!size.width && styled.width) {
    size.width = clamp_border_box(*styled.width, container.min_size.width, container.max_size.width,
                                  container.padding_border.width);
  }
  if (!size.height && styled.height) {
    size.height = clamp_border_box(*styled.height, container.min_size.height, container.max_size.height,
                                   container.padding_border.height);
  }
  return size;
}

// The container's inner sizes, the space its items get and its gaps, once
// its own border-box width (and maybe height) is known.
inline void set_inner_size(FlexContainer& container, OptionalSize border_box, Size<bool> indefinite_for_percentages) {
  container.inner = {minus(border_box.width, container.padding_border.width),
                     minus(border_box.height, container.padding_border.height)};
  container.percent_basis = {indefinite_for_percentages.width ? std::nullopt : container.inner.width,
                             indefinite_for_percentages.height ? std::nullopt : container.inner.height};
  auto space = [](std::optional<float> inner) {
    return inner ? AvailableSpace::definite(*inner) : AvailableSpace::max_content();
  };
  container.item_space = {space(container.inner.width), space(container.inner.height)};
  const float column_gap = resolve(container.style->gap.width, container.percent_basis.width);
  const float row_gap = resolve(container.style->gap.height, container.percent_basis.height);
  container.main_gap = container.row ? column_gap : row_gap;
  container.cross_gap = container.row ? row_gap : column_gap;
}

// CSS Flexbox 9.3 step 5 takes the inner main size as the line limit. A
// container of auto main size breaks its lines at its maximum main size, as
// Chromium does; one sized from its content (for a flex item's content size
// suggestion or its flex base size) at its own main size, else its own
// maximum. A max size below the min size gives way to it (CSS Sizing 3 5.2).
// Infinite when nothing limits the lines.
float line_limit(const FlexContainer& container, const Style& style, const LayoutInput& input);

// The content-box size that a max size allows, the min size winning over it
// and padding plus border never taken off below zero; none without a max.
std::optional<float> inner_max_size(std::optional<float> max, std::optional<float> min, float padding_border);

// ---------------------------------------------------------------------------
// 9.1 and 9.2 step 3: the items (items.cpp).

// CSS Flexbox 9.1: appends the flex item that an in-flow child makes.
void add_item(std::vector<FlexItem>& items, const FlexContainer& container, NodeIndex node, const Style& style);

// What an item is asked when it is sized or laid out with the given main
// and cross sizes inside the container.
inline LayoutInput item_input(const FlexContainer& container, const FlexItem& item, RunMode mode,
                              std::optional<float> main, std::optional<float> cross, AvailableSpace main_space) {
  const bool row = container.row;
  LayoutInput input;
  input.run_mode = mode;
  input.known_dimensions = physical(main, cross, row);
  input.parent_size = container.percent_basis;
  // CSS Flexbox 9.8: a used main size is definite when the container's is.
  // AS CHROMIUM: also when the item's flex basis is.
  if (main && !main_of(container.percent_basis, row) && !item.definite_basis) {
    (row ? input.indefinite_for_percentages.width : input.indefinite_for_percentages.height) = true;
  }
  input.available_space = physical(minus(main_space, item.margins_main()),
                                   minus(cross_of(container.item_space, row), item.margins_cross()), row);
  return input;
}

// The item's border box with its main size from its content under a
// constraint: its width in a row, its height at its measured width in a
// column. Its cross size is the one of that question, and only a full
// layout (`mode`) or a leaf answers it in a row.
inline Size<float> content_sized_box(LayoutContext& context, const FlexContainer& container, const FlexItem& item,
                                     AvailableSpace space, RunMode mode = RunMode::ComputeSize) {
  LayoutInput input = item_input(container, item, mode, std::nullopt, item.measured_cross, space);
  input.content_sized = physical(true, false, container.row);
  if (container.row) {
    // A width from content: the height of the space does not enter it, so
    // every such question of the item shares one cache entry.
    input.width_only = true;
    input.available_space.height = AvailableSpace::max_content();
  }
  return compute_node_layout(context, item.node, input).size;
}
inline float content_main_size(LayoutContext& context, const FlexContainer& container, const FlexItem& item,
                               AvailableSpace space, RunMode mode = RunMode::ComputeSize) {
  return main_of(content_sized_box(context, container, item, space, mode), container.row);
}

// Whether the item is a leaf measured from its text alone
// (LayoutContext::leaves_measure_text_only): its content then has one size
// under every constraint, min-content and max-content alike.
inline bool has_one_content_size(const LayoutContext& context, const FlexItem& item) {
  return context.leaves_measure_text_only() && context.children(item.node).empty() &&
         context.style(item.node).display != Display::Grid;
}

// The item's main size from its content under a min-content constraint:
// the flex base size itself when that came from the one size of its
// content.
inline float min_content_main_size(LayoutContext& context, const FlexContainer& container, const FlexItem& item) {
  if (!item.definite_basis && has_one_content_size(context, item)) return item.flex_base_size;
  return content_main_size(context, container, item, AvailableSpace::min_content());
}

// CSS Flexbox 9.8: a stretched item of a single-line container with a
// definite cross size has that size before its lines are known.
void set_measured_cross(const FlexContainer& container, FlexItem& item);

// The item's flex basis when it is definite.
inline std::optional<float> definite_flex_basis(const Style& item_style, const FlexItem& item,
                                                const FlexContainer& container) {
  // A percentage of an indefinite container size acts as content.
  if (item_style.flex_basis.is_auto()) return item.size_main;
  return resolve(item_style.flex_basis, main_of(container.percent_basis, container.row));
}

// CSS Flexbox 9.2 step 3: flex base size and hypothetical main size, with the
// automatic minimum size of 4.5, which waits while it cannot matter.
void determine_flex_base_size(LayoutContext& context, const FlexContainer& container, FlexItem& item);

// After the flexible lengths of a line were resolved with some automatic
// minima still waiting: determines the minima that may matter there and
// says whether it did (the line then needs resolving again). A line that
// grows, none of whose items has a min main size above its flex base size,
// gives every item at least that size, so its waiting minima change
// nothing; any other line needs them.
bool settle_automatic_minima(LayoutContext& context, const FlexContainer& container, std::span<FlexItem> line,
                             float inner_main);

// ---------------------------------------------------------------------------
// 9.3: lines (lines.cpp).

// CSS Flexbox 9.3 step 5: a single-line container puts every item in one
// line; a multi-line one starts a new line before an item whose outer
// hypothetical main size does not fit in the line limit any more.
void collect_flex_lines(std::span<const FlexItem> items, bool wrap, float gap, float line_limit,
                        std::vector<FlexLine>& lines);

// The outer hypothetical main sizes of the items and the gaps between them.
inline float outer_hypothetical_main_sum(std::span<const FlexItem> items, float gap) {
  float sum = 0;
  for (const FlexItem& item : items) sum += item.outer_hypothetical_main();
  if (!items.empty()) sum += gap * static_cast<float>(items.size() - 1);
  return sum;
}

// CSS Flexbox 9.2 step 4: an auto main size is the longest line's.
float longest_line(std::span<const FlexItem> items, std::span<const FlexLine> lines, float gap);

// ---------------------------------------------------------------------------
// 9.7: flexible lengths (flexible_lengths.cpp).

// Resolves the target main sizes of the items of one line in the inner main
// size of the container. Returns whether an item whose automatic minimum
// waits was flexed below its flex base size at some step: that minimum, at
// most the flex base size, may then have stopped it. When none was, the
// minima would have changed no step, and the result stands as it is.
bool resolve_flexible_lengths(std::span<FlexItem> items, float inner_main, float gap);

// ---------------------------------------------------------------------------
// 9.4: cross sizes (cross_sizes.cpp).

// A box's first baseline from its border-box top, as alignment uses it. A
// box without a baseline has one synthesized from its bottom border edge,
// and a scroll container's is kept inside its border box, below its top
// edge as above its bottom one, as in Chromium.
inline float alignment_baseline(const Style& style, const LayoutOutput& output) {
  const float baseline = output.first_baseline.value_or(output.size.height);
  return is_scroll_container(style) ? std::max(std::min(baseline, output.size.height), 0.0f) : baseline;
}

// The main size an item is laid out with: its used main size.
// AS CHROMIUM: CSS Flexbox 9.8 fixes the used main size; Chromium lays a grid
// container out at its own auto height when it is a column item whose size
// flexing did not change, in a container of indefinite height, its flex basis
// coming from its content: its rows are then sized as for an indefinite
// height (a max-height that clamps the grid does not shrink them), and its
// min and max sizes give it the same outer size.
inline std::optional<float> layout_main_size(LayoutContext& context, const FlexContainer& container,
                                             const FlexItem& item) {
  if (!container.row && !container.percent_basis.height && !item.definite_basis && !item.size_main &&
      item.target_main_size == item.hypothetical_main_size && context.style(item.node).display == Display::Grid &&
      !context.children(item.node).empty()) {
    return std::nullopt;
  }
  return item.target_main_size;
}

// Step 7: the hypothetical cross size of each item (and the baselines of the
// baseline-aligned ones). `final_main_sizes`: the items' main sizes are
// those of the container's full layout, which asks its items again.
void determine_hypothetical_cross_sizes(LayoutContext& context, const FlexContainer& container,
                                        std::span<FlexItem> items, bool final_main_sizes);

// Step 8: the cross size of one line from its items. `definite` is the
// single-line container's definite inner cross size; `clamp` limits the line
// of a single-line container of auto cross size by the container's min and
// max (inner sizes); a multi-line container passes neither.
struct LineCrossLimits {
  std::optional<float> definite;
  bool clamp = false;
  std::optional<float> min, max;  // border box
  float padding_border = 0;
};
void calculate_line_cross_size(std::span<const FlexItem> items, FlexLine& line, const LineCrossLimits& limits);

// The cross sizes of the lines and the gaps between them.
inline float line_cross_sum(std::span<const FlexLine> lines, float gap) {
  float sum = 0;
  for (const FlexLine& line : lines) sum += line.cross_size;
  if (!lines.empty()) sum += gap * static_cast<float>(lines.size() - 1);
  return sum;
}

// Step 9: align-content: stretch shares positive free space among the lines.
void stretch_lines(std::span<FlexLine> lines, float free_space);

// In a multi-line column container, an item that does not stretch is sized
// again in the width of its line (see the note at the definition).
void refit_in_column_lines(LayoutContext& context, const FlexContainer& container, std::span<FlexItem> items,
                           std::span<const FlexLine> lines);

// Step 11: the used cross size of each item of a line.
void determine_used_cross_sizes(std::span<FlexItem> items, const FlexLine& line);

// ---------------------------------------------------------------------------
// 9.5 and 9.6: alignment (alignment.cpp).

// Step 12: main-axis alignment of one line.
void align_main_axis(std::span<FlexItem> line_items, float inner_main, float gap, JustifyContent justify,
                     bool reversed);

// Steps 13 and 14: cross-axis alignment of each item in its line.
void align_items_in_line(std::span<FlexItem> line_items, const FlexLine& line, bool wrap_reverse);

// Step 16: align-content places the lines; wrap-reverse stacks them from the far edge.
void align_lines(std::span<FlexLine> lines, float inner_cross, float gap, std::optional<AlignContent> align_content,
                 bool wrap, bool wrap_reverse);

// CSS Flexbox 8.5: the item that gives the container its first baseline:
// in the first line, its first baseline-aligned item, else its first item.
// items.size() when there is no line.
std::size_t first_baseline_item(std::span<const FlexItem> items, std::span<const FlexLine> lines, bool row,
                                bool main_reversed, bool wrap_reverse);

// The final layout of every item at its used size, its location, the
// container's content size and first baseline.
void layout_items(LayoutContext& context, const FlexContainer& container, std::span<FlexItem> items,
                  std::span<const FlexLine> lines, LayoutOutput& output);

// ---------------------------------------------------------------------------
// 9.9: intrinsic sizes (intrinsic.cpp).

// The container's border-box width when neither the parent nor the style
// fixes it: fit-content in definite space, else the intrinsic size asked for.
float auto_width(LayoutContext& context, NodeIndex node, const FlexContainer& container, const LayoutInput& input,
                 std::optional<float> known_height, bool height_for_percentages, FlexLevel& level);

// ---------------------------------------------------------------------------
// 4.1: absolutely positioned children (static_position.cpp).

void place_absolute_children(LayoutContext& context, const FlexContainer& container, NodeIndex node,
                             Size<float> border_box);

}  // namespace pavona::engine::flex
