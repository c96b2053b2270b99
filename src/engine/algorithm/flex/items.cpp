// CSS Flexbox 9.1 (the flex items) and 9.2 step 3 (flex base size and
// hypothetical main size, with the automatic minimum size of 4.5).
#include <algorithm>

#include "engine/algorithm/flex/flex_internal.h"
#include "engine/cache/reuse_policy.h"

namespace pavona::engine::flex {

PAVONA_OWN_FRAME void add_item(std::vector<FlexItem>& items, const FlexContainer& container, NodeIndex node,
                               const Style& style) {
  FlexItem& item = items.emplace_back();
  item.node = node;
  item.align_self = used_align_self(*container.style, style);
  const bool row = container.row;
  const FixedSizes& fixed = StylePool::fixed_sizes(style);
  const OptionalSize size = fixed.sizes_fixed ? fixed.size : resolve(style.size, container.percent_basis);
  const OptionalSize min = fixed.sizes_fixed ? fixed.min_size : resolve(style.min_size, container.percent_basis);
  const OptionalSize max = fixed.sizes_fixed ? fixed.max_size : resolve(style.max_size, container.percent_basis);
  item.size_main = main_of(size, row);
  item.size_cross = cross_of(size, row);
  item.cross_is_auto = cross_of(style.size, row).is_auto();
  item.min_main = main_of(min, row);
  item.min_cross = cross_of(min, row);
  item.max_main = main_of(max, row);
  item.max_cross = cross_of(max, row);

  const std::optional<float> basis = container.inner.width;  // margins, padding, border: the containing block's width
  const Edges<Length>& margins = style.margin;
  const Edges<float> used = fixed.margins_fixed ? fixed.margin : resolve_margin(margins, basis);
  item.margin_main_before = row ? used.left : used.top;
  item.margin_main_after = row ? used.right : used.bottom;
  item.margin_cross_before = row ? used.top : used.left;
  item.margin_cross_after = row ? used.bottom : used.right;
  item.auto_main_before = (row ? margins.left : margins.top).is_auto();
  item.auto_main_after = (row ? margins.right : margins.bottom).is_auto();
  item.auto_cross_before = (row ? margins.top : margins.left).is_auto();
  item.auto_cross_after = (row ? margins.bottom : margins.right).is_auto();

  const Size<float> padding_border = shared_padding_border_sum(style, basis);
  item.padding_border_main = main_of(padding_border, row);
  item.padding_border_cross = cross_of(padding_border, row);
  // Negative or NaN factors are invalid in CSS; they act as 0.
  item.flex_grow = std::max(0.0f, style.flex_grow);
  item.flex_shrink = std::max(0.0f, style.flex_shrink);
}

void set_measured_cross(const FlexContainer& container, FlexItem& item) {
  const std::optional<float> inner_cross = cross_of(container.percent_basis, container.row);
  if (container.wrap || !inner_cross || !item.stretches()) return;
  item.measured_cross =
      clamp_border_box(*inner_cross - item.margins_cross(), item.min_cross, item.max_cross, item.padding_border_cross);
}

namespace {

// CSS Flexbox 4.5: the content-based minimum size, the smaller of the
// specified size suggestion and the content size suggestion.
// AS CHROMIUM: the content size suggestion of a column item whose height is
// a percentage comes from the item laid out as if that height were auto
// (resolved against no height), so that a column-wrap item does not break
// its lines at its own preferred height.
void determine_automatic_minimum(LayoutContext& context, const FlexContainer& container, FlexItem& item) {
  float suggestion = 0.0f;
  if (!container.row && context.style(item.node).size.height.kind == Length::Kind::Percent) {
    LayoutInput input = item_input(container, item, RunMode::ComputeSize, std::nullopt, item.measured_cross,
                                   AvailableSpace::min_content());
    input.content_sized.height = true;
    input.parent_size.height = std::nullopt;
    suggestion = compute_node_layout(context, item.node, input).size.height;
  } else if (item.definite_basis && has_one_content_size(context, item)) {
    // Its cross size comes with it (see FlexItem::content_cross).
    const Size<float> box = content_sized_box(context, container, item, AvailableSpace::min_content());
    suggestion = main_of(box, container.row);
    item.content_cross = cross_of(box, container.row);
  } else {
    suggestion = min_content_main_size(context, container, item);
  }
  if (item.size_main) suggestion = std::min(suggestion, *item.size_main);
  if (item.max_main) suggestion = std::min(suggestion, *item.max_main);
  item.min_main = suggestion;
  item.automatic_minimum_pending = false;
}

}  // namespace

PAVONA_OWN_FRAME void determine_flex_base_size(LayoutContext& context, const FlexContainer& container, FlexItem& item) {
  const Style& style = context.style(item.node);
  const std::optional<float> basis = definite_flex_basis(style, item, container);
  item.definite_basis = basis.has_value();

  if (basis) {
    // AS CHROMIUM: CSS Flexbox 9.2 step 3 lets a border-box flex base size
    // fall below the padding and border; Chromium floors its content box at
    // zero, and so do we.
    item.flex_base_size = std::max(*basis, item.padding_border_main);
  } else {
    // In a column that takes its height from its items, laid out in full or
    // sized at the width of its full layout, an item that keeps its flex
    // base size (no min or max height to clamp it, no free space to flex
    // it) and lays out alike at its content height is laid out there now:
    // its final layout at that height hits.
    const bool keeps_base_size = !container.inner.height && !container.min_size.height && !container.max_size.height &&
                                 !item.min_main && !item.max_main;
    const bool lay_out =
        (container.full_layout || container.width_fixed) && !container.row && keeps_base_size &&
        lays_out_alike_at_content_height(context.store(), item.node, context.leaves_measure_text_only());
    const Size<float> box = content_sized_box(context, container, item, AvailableSpace::max_content(),
                                              lay_out ? RunMode::PerformLayout : RunMode::ComputeSize);
    item.flex_base_size = main_of(box, container.row);
    if (has_one_content_size(context, item)) item.content_cross = cross_of(box, container.row);
    // AS CHROMIUM: CSS Flexbox 9.2 step 3E takes the max-content size as it
    // is; Chromium sizes a grid container's content under its own min size,
    // so a grid item's content-based flex base size never falls below its
    // definite min main size. In a column that holds only while the grid's
    // auto rows stretch into that min height (align-content normal or
    // stretch); with any other align-content its content keeps its height.
    const bool rows_stretch = container.row || !style.align_content || *style.align_content == AlignContent::Stretch;
    if (style.display == Display::Grid && item.min_main && rows_stretch) {
      item.flex_base_size = std::max(item.flex_base_size, *item.min_main);
    }
  }

  const Length min_main_style = container.row ? style.min_size.width : style.min_size.height;
  item.automatic_minimum_pending = false;
  if (min_main_style.is_auto()) {
    item.min_main = std::nullopt;
    if (!is_scroll_container(style)) {
      // A flex base size from the content is the max-content size, which the
      // content size suggestion (the min-content size) never exceeds, and the
      // suggestion stays below the max main size: until the item shrinks
      // below its flex base size the minimum changes nothing. A grid
      // container sizes its content under rules of its own; it is asked now.
      if (!basis && style.display != Display::Grid) {
        item.automatic_minimum_pending = true;
      } else {
        determine_automatic_minimum(context, container, item);
      }
    }
  }
  item.hypothetical_main_size =
      clamp_border_box(item.flex_base_size, item.min_main, item.max_main, item.padding_border_main);
}

bool settle_automatic_minima(LayoutContext& context, const FlexContainer& container, std::span<FlexItem> line,
                             float inner_main) {
  bool needed = !(outer_hypothetical_main_sum(line, container.main_gap) < inner_main);
  for (const FlexItem& item : line) needed = needed || (item.min_main && *item.min_main > item.flex_base_size);
  if (!needed) return false;
  bool determined = false;
  for (FlexItem& item : line) {
    if (!item.automatic_minimum_pending) continue;
    determine_automatic_minimum(context, container, item);
    determined = true;
  }
  return determined;
}

}  // namespace pavona::engine::flex
