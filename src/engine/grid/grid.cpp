// CSS Grid Layout Level 1: the grid formatting context. The entry function
// follows the grid sizing algorithm (CSS Grid 11.1); placement, track sizing
// and track alignment live beside it.
#include <algorithm>
#include <deque>

#include "engine/absolute.h"
#include "engine/grid/grid_internal.h"
#include "engine/resolve.h"

namespace pavona::engine {
namespace grid {

// Everything one grid layout works with; the buffers are reused between the
// passes of the algorithm and, through GridScratch, between containers.
struct GridState {
  std::vector<GridItem> items;
  GridAxis columns;
  GridAxis rows;
  std::vector<float> scratch;
  std::vector<float> column_positions;
  std::vector<float> row_positions;
  std::vector<NodeIndex> walk;                      // depends_on_row_size's stack
  std::vector<std::size_t> row_dependent;           // items that steps 3 and 4 look at again
  std::vector<Contributions> column_contributions;  // kept across the rows' pass
};

}  // namespace grid

struct GridScratch {
  std::deque<grid::GridState> levels;  // a deque: growing keeps the outer levels in place
  std::size_t depth = 0;
};

void GridScratchDeleter::operator()(GridScratch* scratch) const { delete scratch; }

GridScratch& LayoutContext::grid_scratch() {
  if (!grid_scratch_) grid_scratch_.reset(new GridScratch);
  return *grid_scratch_;
}

namespace grid {
namespace {

// The state of the grid being laid out at the current level of nesting; a
// nested grid takes the next level.
class GridStateLease {
 public:
  explicit GridStateLease(GridScratch& scratch) : scratch_(scratch), state_(take(scratch)) {}
  ~GridStateLease() { --scratch_.depth; }
  GridStateLease(const GridStateLease&) = delete;
  GridStateLease& operator=(const GridStateLease&) = delete;
  GridState& state() { return state_; }

 private:
  static GridState& take(GridScratch& scratch) {
    if (scratch.depth == scratch.levels.size()) scratch.levels.emplace_back();
    GridState& state = scratch.levels[scratch.depth++];
    state.items.clear();
    return state;
  }
  GridScratch& scratch_;
  GridState& state_;
};

Edges<float> padding_and_border(const Style& style, std::optional<float> basis_width) {
  const Edges<float> padding = resolve(style.padding, basis_width);
  const Edges<float> border = resolve(style.border, basis_width);
  return {padding.left + border.left, padding.right + border.right, padding.top + border.top,
          padding.bottom + border.bottom};
}

std::optional<float> content_box(std::optional<float> border_box, float padding_border) {
  if (!border_box) return std::nullopt;
  return std::max(*border_box - padding_border, 0.0f);
}

bool is_scroll_container(const Style& style) {
  auto scrolls = [](Overflow overflow) { return overflow == Overflow::Hidden || overflow == Overflow::Scroll; };
  return scrolls(style.overflow_x) || scrolls(style.overflow_y);
}

// The grid container's own box, from its style and what the parent fixed.
struct ContainerBox {
  Edges<float> border;
  Edges<float> padding_border;
  Size<float> padding_border_sum;
  OptionalSize known;  // border box
  OptionalSize min;    // border box
  OptionalSize max;    // border box
};

ContainerBox resolve_container_box(const Style& style, const LayoutInput& input) {
  ContainerBox box;
  box.border = resolve(style.border, input.parent_size.width);
  box.padding_border = padding_and_border(style, input.parent_size.width);
  box.padding_border_sum = sum(box.padding_border);
  box.min = resolve(style.min_size, input.parent_size);
  box.max = resolve(style.max_size, input.parent_size);
  OptionalSize styled = resolve(style.size, input.parent_size);
  // A content-sized query wants the size the grid gives the container: its
  // own size, min and max do not apply in that axis.
  if (input.content_sized.width) styled.width = box.min.width = box.max.width = std::nullopt;
  if (input.content_sized.height) styled.height = box.min.height = box.max.height = std::nullopt;
  auto known = [](std::optional<float> from_parent, std::optional<float> from_style, std::optional<float> min,
                  std::optional<float> max, float padding_border) -> std::optional<float> {
    if (from_parent) return from_parent;
    if (!from_style) return std::nullopt;
    return std::max(clamp_size(*from_style, min, max), padding_border);
  };
  box.known = {
      known(input.known_dimensions.width, styled.width, box.min.width, box.max.width, box.padding_border_sum.width),
      known(input.known_dimensions.height, styled.height, box.min.height, box.max.height,
            box.padding_border_sum.height)};
  return box;
}

// An auto size of the container: the grid's size plus padding and border,
// limited by min and max, never below padding and border.
float border_box_from_content(float content, float padding_border, std::optional<float> min, std::optional<float> max) {
  return std::max(clamp_size(content + padding_border, min, max), padding_border);
}

// CSS Box Alignment 6.1 for grid items: normal behaves as stretch; a default
// align-self takes the container's align-items.
AlignItems used_align_self(const Style& item, const Style& container) {
  if (item.align_self) return *item.align_self;
  return container.align_items.value_or(AlignItems::Stretch);
}

// CSS Grid 6.2: an auto-sized item stretches in the inline axis (justify-self
// normal) unless a margin in that axis is auto.
bool stretches_inline(const Style& style, std::optional<float> area_width) {
  return !resolve(style.size.width, area_width) && !style.margin.left.is_auto() && !style.margin.right.is_auto();
}

bool stretches_block(const Style& style, const GridItem& item, std::optional<float> area_height) {
  return item.align_self == AlignItems::Stretch && !resolve(style.size.height, area_height) &&
         !style.margin.top.is_auto() && !style.margin.bottom.is_auto();
}

// The stretch-fit size in an axis: the area less the margins, limited by the
// item's min and max sizes and never below its padding and border.
float stretch_fit(float area, float margins, Length min, Length max, std::optional<float> basis, float padding_border) {
  return std::max(clamp_size(area - margins, resolve(min, basis), resolve(max, basis)), padding_border);
}

// CSS Grid 11.5 "minimum contribution" with CSS Grid 6.6: the outer size the
// item would have with its used minimum size as its preferred size, when its
// preferred size behaves as auto; its min-content contribution otherwise.
float minimum_contribution(Length preferred, Length min_size, bool scroll_container, std::optional<float> basis,
                           float margins, float padding_border, float min_content_contribution) {
  if (resolve(preferred, basis)) return min_content_contribution;
  // DEVIATION: a percentage min size of an indefinite basis counts as 0, as
  // in Chromium and later drafts, not as auto (CSS Sizing 3 5.3).
  if (!min_size.is_auto()) return std::max(resolve(min_size, basis).value_or(0.0f), padding_border) + margins;
  // The automatic minimum size: zero for a scroll container, else the
  // content-based minimum size, whose content size suggestion (the
  // min-content size limited by the max size) is the min-content contribution.
  if (scroll_container) return padding_border + margins;
  return min_content_contribution;
}

// CSS Grid 6: the in-flow children become grid items; absolutely positioned
// and display none children do not.
void collect_grid_items(LayoutContext& context, NodeIndex node, std::vector<GridItem>& items) {
  const Style& container = context.style(node);
  const std::span<const NodeIndex> children = context.children(node);
  items.reserve(children.size());
  for (std::uint32_t i = 0; i < children.size(); ++i) {
    const Style& style = context.style(children[i]);
    if (style.display == Display::None || style.position == Position::Absolute) continue;
    GridItem item;
    item.node = children[i];
    item.child_index = i;
    item.align_self = used_align_self(style, container);
    items.push_back(item);
  }
}

// The implicit tracks of one axis, all `auto`, with the gutters between them.
void create_implicit_tracks(GridAxis& axis, std::uint32_t track_count) {
  axis.track_count = track_count;
  axis.tracks.assign(track_count == 0 ? 0 : 2 * static_cast<std::size_t>(track_count) - 1, GridTrack{});
  for (std::size_t i = 1; i < axis.tracks.size(); i += 2) axis.tracks[i].is_gutter = true;
}

// CSS Grid 10.1: each gutter takes part in track sizing as a fixed-size track.
void set_gutters(GridAxis& axis, float gap) {
  for (std::size_t i = 1; i < axis.tracks.size(); i += 2) {
    GridTrack& gutter = axis.tracks[i];
    gutter.min_sizing = {TrackSizingFunction::Kind::Fixed, gap};
    gutter.max_sizing = {TrackSizingFunction::Kind::Fixed, gap};
  }
}

// CSS Sizing 3 5.2: the item's outer min-content or max-content width. While
// the columns are sized the item's area is indefinite in both axes: its rows
// count as infinite (CSS Grid 11.1 step 1).
float outer_width(LayoutContext& context, NodeIndex node, AvailableSpace constraint) {
  LayoutInput input;
  input.run_mode = RunMode::ComputeSize;
  input.available_space = {constraint, AvailableSpace::max_content()};
  input.width_only = true;
  const LayoutOutput output = compute_node_layout(context, node, input);
  return output.size.width + horizontal(resolve_margin(context.style(node).margin, std::nullopt));
}

// Whether an item's size under a given width can change with the height of
// its grid area: some box of it has a percentage height, min-height,
// max-height or flex-basis that resolves against the area, through boxes of
// auto height. A box with a fixed height cuts the chain. The walk looks at
// no more than kRowDependenceBudget boxes per item and answers no beyond.
constexpr int kRowDependenceBudget = 64;

bool depends_on_row_size(LayoutContext& context, NodeIndex item, std::vector<NodeIndex>& stack) {
  int budget = kRowDependenceBudget;
  stack.assign(1, item);
  while (!stack.empty()) {
    if (--budget < 0) return false;
    const NodeIndex node = stack.back();
    stack.pop_back();
    const Style& style = context.style(node);
    if (style.display == Display::None) continue;
    const auto percent = [](Length length) { return length.kind == Length::Kind::Percent; };
    if (percent(style.size.height) || percent(style.min_size.height) || percent(style.max_size.height) ||
        percent(style.flex_basis)) {
      return true;
    }
    if (!style.size.height.is_auto()) continue;
    for (NodeIndex child : context.children(node)) stack.push_back(child);
  }
  return false;
}

// CSS Grid 11.1 step 3: the item's outer min-content or max-content width
// once its rows are known: the area's height is definite, and the item
// stretched into it where it stretches in the block axis.
float outer_width_in_row(LayoutContext& context, const GridItem& item, float area_height, AvailableSpace constraint) {
  const Style& style = context.style(item.node);
  const Edges<float> margin = resolve_margin(style.margin, std::nullopt);
  LayoutInput input;
  input.run_mode = RunMode::ComputeSize;
  input.width_only = true;
  input.parent_size = {std::nullopt, area_height};
  input.available_space = {constraint, AvailableSpace::definite(area_height - vertical(margin))};
  if (stretches_block(style, item, area_height)) {
    input.known_dimensions.height =
        stretch_fit(area_height, vertical(margin), style.min_size.height, style.max_size.height, area_height,
                    vertical(padding_and_border(style, std::nullopt)));
  }
  const LayoutOutput output = compute_node_layout(context, item.node, input);
  return output.size.width + horizontal(margin);
}

// The column-axis contributions of every item.
void compute_column_contributions(LayoutContext& context, GridState& state) {
  for (GridItem& item : state.items) {
    const Style& style = context.style(item.node);
    Contributions& c = item.contributions;
    c.min_content = outer_width(context, item.node, AvailableSpace::min_content());
    c.max_content = outer_width(context, item.node, AvailableSpace::max_content());
    c.minimum = minimum_contribution(style.size.width, style.min_size.width, is_scroll_container(style), std::nullopt,
                                     horizontal(resolve_margin(style.margin, std::nullopt)),
                                     horizontal(padding_and_border(style, std::nullopt)), c.min_content);
  }
}

// The inputs an item is sized or laid out with inside its grid area (CSS Grid
// 6.2): stretched where it stretches, fit-content in the area otherwise.
LayoutInput item_input(const Style& style, const GridItem& item, RunMode mode, float area_width,
                       std::optional<float> area_height, const Edges<float>& margin) {
  LayoutInput input;
  input.run_mode = mode;
  input.parent_size = {area_width, area_height};
  if (stretches_inline(style, area_width)) {
    input.known_dimensions.width =
        stretch_fit(area_width, horizontal(margin), style.min_size.width, style.max_size.width, area_width,
                    horizontal(padding_and_border(style, area_width)));
  }
  if (area_height && stretches_block(style, item, area_height)) {
    input.known_dimensions.height =
        stretch_fit(*area_height, vertical(margin), style.min_size.height, style.max_size.height, area_height,
                    vertical(padding_and_border(style, area_width)));
  }
  input.available_space = {
      AvailableSpace::definite(area_width - horizontal(margin)),
      area_height ? AvailableSpace::definite(*area_height - vertical(margin)) : AvailableSpace::max_content()};
  return input;
}

// The row-axis contributions of every item, laid out at the width of its
// columns (CSS Grid 11.1 step 2). In the block axis an item's min-content and
// max-content sizes are both its block size at that width. Baseline-aligned
// items note the position of their baseline for the shims (CSS Grid 11.5
// step 1; items without a baseline synthesize one from their border-box
// bottom edge, CSS Box Alignment 9.1).
void compute_row_contributions(LayoutContext& context, GridState& state) {
  for (GridItem& item : state.items) {
    const Style& style = context.style(item.node);
    const float area_width = state.columns.spanned_size(item.placement.column, item.placement.column_span);
    const Edges<float> margin = resolve_margin(style.margin, area_width);
    const LayoutOutput output = compute_node_layout(
        context, item.node, item_input(style, item, RunMode::ComputeSize, area_width, std::nullopt, margin));
    const float outer_height = output.size.height + vertical(margin);
    Contributions& c = item.contributions;
    c.min_content = outer_height;
    c.max_content = outer_height;
    c.minimum = minimum_contribution(style.size.height, style.min_size.height, is_scroll_container(style), std::nullopt,
                                     vertical(margin), vertical(padding_and_border(style, area_width)), outer_height);
    // CSS Grid 10.4: an item whose size depends on its row's size (a
    // percentage height) does not take part in baseline alignment.
    item.in_baseline_group = item.align_self == AlignItems::Baseline &&
                             style.size.height.kind != Length::Kind::Percent && !style.margin.top.is_auto() &&
                             !style.margin.bottom.is_auto();
    item.baseline_ascent = margin.top + output.first_baseline.value_or(output.size.height);
  }
}

// A content distribution of normal or stretch stretches the auto tracks (CSS Grid 11.8).
template <typename Keyword>
bool normal_or_stretch(std::optional<Keyword> distribution) {
  return !distribution || *distribution == Keyword::Stretch;
}

AvailableGridSpace available_grid_space(AvailableSpace space, std::optional<float> min_border,
                                        std::optional<float> max_border, float padding_border,
                                        bool stretch_auto_tracks) {
  AvailableGridSpace result;
  result.space = space;
  result.min_inner_size = content_box(min_border, padding_border);
  result.max_inner_size = content_box(max_border, padding_border);
  result.stretch_auto_tracks = stretch_auto_tracks;
  return result;
}

// CSS Grid 5.2: the width of a container whose width is not fixed: its
// min-content or max-content width, or fit-content within the available width.
float determine_inner_width(LayoutContext& context, NodeIndex node, const LayoutInput& input, const ContainerBox& box,
                            GridState& state) {
  const Style& style = context.style(node);
  if (box.known.width) return *content_box(box.known.width, box.padding_border_sum.width);
  // A percentage gap of an indefinite width resolves to 0 while the width is found.
  set_gutters(state.columns, resolve(style.gap.width, std::nullopt));
  auto grid_width_under = [&](AvailableSpace constraint) {
    size_tracks(state.columns, Axis::Column, state.items,
                available_grid_space(constraint, box.min.width, box.max.width, box.padding_border_sum.width,
                                     normal_or_stretch(style.justify_content)),
                state.scratch);
    return state.columns.total_size();
  };
  float content_width = 0.0f;
  switch (input.available_space.width.kind) {
    case AvailableSpace::Kind::MinContent:
      content_width = grid_width_under(AvailableSpace::min_content());
      break;
    case AvailableSpace::Kind::MaxContent:
      content_width = grid_width_under(AvailableSpace::max_content());
      break;
    case AvailableSpace::Kind::Definite: {
      const float min_content = grid_width_under(AvailableSpace::min_content());
      const float max_content = grid_width_under(AvailableSpace::max_content());
      const float available = input.available_space.width.value - box.padding_border_sum.width;
      content_width = std::min(max_content, std::max(min_content, available));
      break;
    }
  }
  const float border_width =
      border_box_from_content(content_width, box.padding_border_sum.width, box.min.width, box.max.width);
  return border_width - box.padding_border_sum.width;
}

// CSS Grid 11.1 step 1 (and step 3): the columns within the container's width.
void size_columns(const Style& style, const ContainerBox& box, float inner_width, GridState& state) {
  set_gutters(state.columns, resolve(style.gap.width, inner_width));
  size_tracks(state.columns, Axis::Column, state.items,
              available_grid_space(AvailableSpace::definite(inner_width), box.min.width, box.max.width,
                                   box.padding_border_sum.width, normal_or_stretch(style.justify_content)),
              state.scratch);
}

// CSS Grid 11.1 step 2 (and step 4): the rows, within the container's height
// when it is fixed. An auto height is the grid's max-content height (CSS
// Grid 5.2).
void size_rows(const Style& style, const ContainerBox& box, std::optional<float> inner_height, GridState& state) {
  set_gutters(state.rows, resolve(style.gap.height, inner_height));
  const AvailableSpace space = inner_height ? AvailableSpace::definite(*inner_height) : AvailableSpace::max_content();
  size_tracks(state.rows, Axis::Row, state.items,
              available_grid_space(space, box.min.height, box.max.height, box.padding_border_sum.height,
                                   normal_or_stretch(style.align_content)),
              state.scratch);
}

// Where an item went: its box and its margins.
struct PlacedItem {
  LayoutOutput output;
  float x = 0.0f;
  float y = 0.0f;
  Edges<float> margin{};
};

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
  if (free_x > 0.0f && (style.margin.left.is_auto() || style.margin.right.is_auto())) {
    const bool both = style.margin.left.is_auto() && style.margin.right.is_auto();
    if (style.margin.left.is_auto()) margin.left = both ? free_x / 2.0f : free_x;
    if (style.margin.right.is_auto()) margin.right = both ? free_x / 2.0f : free_x;
  }
  placed.x = area_x + margin.left;

  const float free_y = area_height - vertical(margin) - placed.output.size.height;
  float offset_y = 0.0f;
  if (free_y > 0.0f && (style.margin.top.is_auto() || style.margin.bottom.is_auto())) {
    const bool both = style.margin.top.is_auto() && style.margin.bottom.is_auto();
    if (style.margin.top.is_auto()) margin.top = both ? free_y / 2.0f : free_y;
    if (style.margin.bottom.is_auto()) margin.bottom = both ? free_y / 2.0f : free_y;
  } else {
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
             self_alignment_offset(used_align_self(context.style(child), container), free_y, 0.0f);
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
// border-box bottom edge when it has none.
std::optional<float> grid_first_baseline(const std::optional<PlacedItem>& baseline_item) {
  if (!baseline_item) return std::nullopt;
  return baseline_item->y + baseline_item->output.first_baseline.value_or(baseline_item->output.size.height);
}

}  // namespace
}  // namespace grid

// CSS Grid 11.1: the grid sizing algorithm, then the layout of the items in
// their grid areas.
LayoutOutput compute_grid_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  using namespace grid;
  const Style& style = context.style(node);
  const ContainerBox box = resolve_container_box(style, input);
  GridStateLease lease(context.grid_scratch());
  GridState& state = lease.state();

  // CSS Grid 6 and 8.5: the grid items and their places in the implicit grid.
  collect_grid_items(context, node, state.items);
  const Size<std::uint32_t> grid_size = place_grid_items(state.items);
  create_implicit_tracks(state.columns, grid_size.width);
  create_implicit_tracks(state.rows, grid_size.height);

  // Step 1: the columns, from the items' min-content and max-content widths,
  // within the container's width (found first when it is not fixed).
  compute_column_contributions(context, state);
  float inner_width = determine_inner_width(context, node, input, box, state);
  // Items whose widths may change once their rows are known (steps 3 and 4).
  std::vector<std::size_t>& row_dependent = state.row_dependent;
  row_dependent.clear();
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    if (depends_on_row_size(context, state.items[i].node, state.walk)) row_dependent.push_back(i);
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
  // DEVIATION: as in Chromium, only for an item whose content resolves a
  // percentage against its grid area's height (see depends_on_row_size); any
  // other item (a column-wrap flex container, say) keeps the width its
  // column got in step 1 and its content overflows.
  bool widths_changed = false;
  for (const std::size_t i : row_dependent) {
    const GridItem& item = state.items[i];
    const float area_height = state.rows.spanned_size(item.placement.row, item.placement.row_span);
    Contributions& c = column_contributions[i];
    const float min_content = outer_width_in_row(context, item, area_height, AvailableSpace::min_content());
    const float max_content = outer_width_in_row(context, item, area_height, AvailableSpace::max_content());
    if (min_content != c.min_content || max_content != c.max_content) {
      const Style& item_style = context.style(item.node);
      c.min_content = min_content;
      c.max_content = max_content;
      c.minimum =
          minimum_contribution(item_style.size.width, item_style.min_size.width, is_scroll_container(item_style),
                               std::nullopt, horizontal(resolve_margin(item_style.margin, std::nullopt)),
                               horizontal(padding_and_border(item_style, std::nullopt)), min_content);
      widths_changed = true;
    }
  }
  if (widths_changed) {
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

  // Step 5: the container takes the grid's size as its content size, and the
  // tracks are aligned inside it (CSS Grid 10.5).
  const float border_width = inner_width + box.padding_border_sum.width;
  const float border_height = box.known.height
                                  ? *box.known.height
                                  : border_box_from_content(state.rows.total_size(), box.padding_border_sum.height,
                                                            box.min.height, box.max.height);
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
  output.first_baseline = grid_first_baseline(baseline_item_placed);
  return output;
}

}  // namespace pavona::engine
