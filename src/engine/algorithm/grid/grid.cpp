// CSS Grid Layout Level 1: the grid formatting context. compute_grid_layout
// follows the grid sizing algorithm (CSS Grid 11.1); its steps live beside
// this file (see grid_internal.h).
#include <algorithm>

#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine {

// CSS Grid 11.1: the grid sizing algorithm, then the layout of the items in
// their grid areas.
LayoutOutput compute_grid_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  using namespace grid;
  const Style& style = context.style(node);
  const ContainerBox box = resolve_container_box(style, input);
  ScratchLease<GridState> lease(context.grid_scratch());
  GridState& state = lease.level();
  state.items.clear();

  // CSS Grid 6 and 8.5: the grid items and their places in the implicit grid.
  collect_grid_items(context, node, state.items);
  const Size<std::uint32_t> grid_size = place_grid_items(state.items);
  create_implicit_tracks(state.columns, grid_size.width);
  create_implicit_tracks(state.rows, grid_size.height);

  // Step 1: the columns, from the items' min-content and max-content widths,
  // within the container's width (found first when it is not fixed).
  compute_column_contributions(context, state);
  float inner_width = determine_inner_width(context, node, input, box, state);
  // Items whose widths may change once their rows are known (steps 3 and 4):
  // those whose content resolves percentages against their rows' heights or
  // wraps columns at them.
  std::vector<std::size_t>& row_dependent = state.row_dependent;
  row_dependent.clear();
  bool any_wraps_columns = false;
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    GridItem& item = state.items[i];
    item.wraps_columns = wraps_columns_in_row(context, style, item.node, state.walk);
    any_wraps_columns = any_wraps_columns || item.wraps_columns;
    if (item.wraps_columns || depends_on_row_size(context, item.node, state.walk)) row_dependent.push_back(i);
  }
  const bool width_only = input.run_mode == RunMode::ComputeSize && input.width_only;
  if (width_only && row_dependent.empty()) {
    // An intrinsic width contribution is all the caller wants: no rows.
    LayoutOutput output;
    output.size = {inner_width + box.padding_border_sum.width, box.known.height.value_or(0.0f)};
    return output;
  }
  std::vector<Contributions>& column_contributions = state.column_contributions;
  column_contributions.clear();
  if (!row_dependent.empty()) {
    for (const GridItem& item : state.items) column_contributions.push_back(item.contributions);
  }
  size_columns(style, box, inner_width, state);

  // Step 2: the rows, from the items laid out at the width of their columns.
  const std::optional<float> known_inner_height = content_box(box.known.height, box.padding_border_sum.height);
  compute_row_contributions(context, state);
  size_rows(style, box, known_inner_height, state);

  // Steps 3 and 4: when the min-content or max-content width of an item
  // changed once its row was known, the columns (and the container's width,
  // when its content decides it) are sized once more, then the rows.
  // Only items whose content resolves a percentage against their area's
  // height count (see update_widths_in_rows).
  if (!row_dependent.empty() && update_widths_in_rows(context, state)) {
    for (std::size_t i = 0; i < state.items.size(); ++i) state.items[i].contributions = column_contributions[i];
    inner_width = determine_inner_width(context, node, input, box, state);
    size_columns(style, box, inner_width, state);
    compute_row_contributions(context, state);
    size_rows(style, box, known_inner_height, state);
  }
  if (width_only) {
    LayoutOutput output;
    output.size = {inner_width + box.padding_border_sum.width, box.known.height.value_or(0.0f)};
    return output;
  }

  // Step 4 against a clamped height, as Chromium lays it out: CSS Grid 11.6
  // grows the rows of a container of auto height only as far as its
  // max-height lets them, but Chromium sizes them for an indefinite height
  // (from the items' max-content contributions) and lets them overflow the
  // clamped container, except where an item holds a flex container that
  // wraps columns at its area's height. Then the rows are sized once more
  // with the container's clamped height as a definite available space,
  // which makes the items' minimum contributions the base sizes (11.5) and
  // shares the rest up to the growth limits (11.6).
  if (!box.known.height) {
    const float content_height = state.rows.total_size();
    const float clamped_height = clamp_border_box(content_height + box.padding_border_sum.height, box.min.height,
                                                  box.max.height, box.padding_border_sum.height) -
                                 box.padding_border_sum.height;
    if (clamped_height != content_height && any_wraps_columns) {
      size_rows(style, box, clamped_height, state);
    }
  }

  // Step 5: the container takes the grid's size as its content size, and the
  // tracks are aligned inside it (CSS Grid 10.5).
  const float border_width = inner_width + box.padding_border_sum.width;
  const float border_height = box.known.height
                                  ? *box.known.height
                                  : clamp_border_box(state.rows.total_size() + box.padding_border_sum.height,
                                                     box.min.height, box.max.height, box.padding_border_sum.height);
  const float inner_height = border_height - box.padding_border_sum.height;
  track_positions(state.columns, box.padding_border.left,
                  distribute_free_space(style.justify_content.value_or(JustifyContent::Stretch),
                                        inner_width - state.columns.total_size(), state.columns.track_count, false),
                  state.column_positions);
  track_positions(state.rows, box.padding_border.top,
                  distribute_free_space(style.align_content.value_or(AlignContent::Stretch),
                                        inner_height - state.rows.total_size(), state.rows.track_count, false),
                  state.row_positions);

  LayoutOutput output;
  output.size = {border_width, border_height};
  const Edges<float> padding = resolve(style.padding, input.parent_size.width);
  output.content_size = {std::max(state.column_positions.back() + padding.right, 0.0f),
                         std::max(state.row_positions.back() + padding.bottom, 0.0f)};

  // Baselines come with a full layout, as for flex containers: a parent
  // that aligns by baseline lays its items out to learn them.
  if (input.run_mode == RunMode::ComputeSize) return output;

  // The items in their grid areas, then the absolutely positioned children;
  // hidden children are laid out hidden.
  const GridItem* baseline_item = first_baseline_item(state);
  std::optional<PlacedItem> baseline_item_placed;
  for (const GridItem& item : state.items) {
    const PlacedItem placed = place_item(context, state, item, RunMode::PerformLayout);
    Layout& layout = context.unrounded_layout(item.node);
    layout.x = placed.x;
    layout.y = placed.y;
    layout.margin = placed.margin;
    layout.order = item.child_index;
    if (&item == baseline_item) baseline_item_placed = placed;
  }
  const std::span<const NodeIndex> children = context.children(node);
  for (std::uint32_t i = 0; i < children.size(); ++i) {
    const Style& child = context.style(children[i]);
    if (child.display == Display::None) {
      compute_node_layout(context, children[i], LayoutInput{});
    } else if (child.position == Position::Absolute) {
      layout_absolute_child_of_grid(context, children[i], style, box, output.size);
    } else {
      continue;
    }
    context.unrounded_layout(children[i]).order = i;
  }
  if (baseline_item_placed) {
    output.first_baseline = grid_first_baseline(context.style(baseline_item->node), *baseline_item_placed);
  }
  return output;
}

}  // namespace pavona::engine
