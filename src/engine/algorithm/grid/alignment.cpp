// CSS Grid 10: alignment of the items in their grid areas and of the grid in
// its container (10.5), the container's first baseline (10.6), and the
// absolutely positioned children (9).
#include <algorithm>

#include "engine/algorithm/absolute.h"
#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine::grid {

namespace {

// CSS Grid 10.2: auto margins in one axis take positive free space, shared
// when both are auto. Returns whether they took it.
bool absorb_in_auto_margins(float free_space, Length start_style, Length end_style, float& start, float& end) {
  if (!(free_space > 0.0f) || (!start_style.is_auto() && !end_style.is_auto())) return false;
  const bool both = start_style.is_auto() && end_style.is_auto();
  if (start_style.is_auto()) start = both ? free_space / 2.0f : free_space;
  if (end_style.is_auto()) end = both ? free_space / 2.0f : free_space;
  return true;
}

}  // namespace

// CSS Grid 10: sizes an item in its grid area and aligns it there: auto
// margins absorb positive free space (10.2), otherwise justify-self (normal:
// start once not stretched) and align-self place it (10.3, 10.4).
PlacedItem place_item(LayoutContext& context, const GridState& state, const GridItem& item, RunMode mode) {
  const Style& style = context.style(item.node);
  const GridPlacement& p = item.placement;
  const float area_x = state.column_positions[p.column];
  const float area_y = state.row_positions[p.row];
  const std::uint32_t last_column = p.column + p.column_span - 1;
  const std::uint32_t last_row = p.row + p.row_span - 1;
  const float area_width = state.column_positions[last_column] + state.columns.track(last_column).base_size - area_x;
  const float area_height = state.row_positions[last_row] + state.rows.track(last_row).base_size - area_y;

  PlacedItem placed;
  placed.margin = resolve_margin(style.margin, area_width);
  placed.output =
      compute_node_layout(context, item.node, item_input(style, item, mode, area_width, area_height, placed.margin));

  Edges<float>& margin = placed.margin;
  const float free_x = area_width - horizontal(margin) - placed.output.size.width;
  absorb_in_auto_margins(free_x, style.margin.left, style.margin.right, margin.left, margin.right);
  placed.x = area_x + margin.left;

  const float free_y = area_height - vertical(margin) - placed.output.size.height;
  float offset_y = 0.0f;
  if (!absorb_in_auto_margins(free_y, style.margin.top, style.margin.bottom, margin.top, margin.bottom)) {
    offset_y = self_alignment_offset(item.align_self, free_y, item.in_baseline_group ? item.baseline_shim : 0.0f);
  }
  placed.y = area_y + margin.top + offset_y;
  return placed;
}

// CSS Grid 9: an absolutely positioned child. The grid container generates
// its containing block, and with every grid-placement property auto its grid
// area is the container's padding box (9.1). It is sized there as a box with
// auto insets and placed at its static position in that area (9.2):
// justify-self normal aligns it to the start, align-self (stretch and
// baseline falling back to start) in the block axis.
void layout_absolute_child_of_grid(LayoutContext& context, NodeIndex child, const Style& container,
                                   const ContainerBox& box, Size<float> border_box) {
  const Size<float> padding_box{border_box.width - horizontal(box.border), border_box.height - vertical(box.border)};
  const AbsoluteChildLayout laid_out = layout_absolute_child(context, child, padding_box);
  const float free_y = padding_box.height - vertical(laid_out.margin) - laid_out.output.size.height;
  Layout& layout = context.unrounded_layout(child);
  layout.x = box.border.left + laid_out.margin.left;
  layout.y = box.border.top + laid_out.margin.top +
             self_alignment_offset(used_align_self(container, context.style(child)), free_y, 0.0f);
}

// CSS Grid 10.6: the item whose baseline is the container's first baseline:
// among the items of the first row, the first baseline-aligned one in grid
// order, else the first one in grid order.
const GridItem* first_baseline_item(const GridState& state) {
  const GridItem* first = nullptr;
  for (const GridItem& item : state.items) {
    if (item.placement.row != 0) continue;
    if (!first || (item.in_baseline_group && !first->in_baseline_group) ||
        (item.in_baseline_group == first->in_baseline_group && item.placement.column < first->placement.column)) {
      first = &item;
    }
  }
  return first;
}

// The baseline of that item where it was placed, synthesized from its
// border-box bottom edge when it has none. A scroll container's baseline is
// kept inside its border box (CSS Box Alignment 9.1), as for a flex item.
float grid_first_baseline(const Style& item_style, const PlacedItem& placed) {
  const float baseline = placed.output.first_baseline.value_or(placed.output.size.height);
  const float kept =
      is_scroll_container(item_style) ? std::max(std::min(baseline, placed.output.size.height), 0.0f) : baseline;
  return placed.y + kept;
}

void track_positions(const GridAxis& axis, float content_start, Distribution distribution,
                     std::vector<float>& positions) {
  positions.clear();
  float position = content_start + distribution.leading;
  for (std::uint32_t i = 0; i < axis.track_count; ++i) {
    positions.push_back(position);
    position += axis.track(i).base_size;
    if (i + 1 < axis.track_count)
      position += axis.tracks[2 * static_cast<std::size_t>(i) + 1].base_size + distribution.between;
  }
  positions.push_back(position);
}

}  // namespace pavona::engine::grid
