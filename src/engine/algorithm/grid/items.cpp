// CSS Grid 6: grid items, how they stretch in their areas (6.2) and their
// size contributions to the tracks (CSS Grid 11.5 with CSS Sizing 3 5.2).
#include <algorithm>

#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine::grid {
namespace {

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
  return clamp_border_box(area - margins, resolve(min, basis), resolve(max, basis), padding_border);
}

// CSS Grid 11.5 "minimum contribution" with CSS Grid 6.6: the outer size the
// item would have with its used minimum size as its preferred size, when its
// preferred size behaves as auto; its min-content contribution otherwise.
float minimum_contribution(Length preferred, Length min_size, bool scroll_container, std::optional<float> basis,
                           float margins, float padding_border, float min_content_contribution) {
  if (resolve(preferred, basis)) return min_content_contribution;
  // AS CHROMIUM: a percentage min size of an indefinite basis counts as 0,
  // as in later drafts too, not as auto (CSS Sizing 3 5.3).
  if (!min_size.is_auto()) return std::max(resolve(min_size, basis).value_or(0.0f), padding_border) + margins;
  // The automatic minimum size: zero for a scroll container, else the
  // content-based minimum size, whose content size suggestion (the
  // min-content size limited by the max size) is the min-content contribution.
  if (scroll_container) return padding_border + margins;
  return min_content_contribution;
}

}  // namespace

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
    item.align_self = used_align_self(container, style);
    items.push_back(item);
  }
}

namespace {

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

}  // namespace

// The walks below run for every item of every grid layout. The boxes that
// make an item's width depend on its row (a percentage height, a wrapping
// column) sit near the item in real documents, a wrapper or two down; 64
// boxes find those while a walk stays a small fixed cost for an item with a
// large subtree. Beyond the budget the walk answers no: such an item keeps
// the column widths of the first pass (CSS Grid 11.1 steps 3 and 4 are not
// run again for it), which can differ from what Chromium shows.
constexpr int kRowDependenceBudget = 64;

namespace {

// Walks an item's boxes, the item first, going from a box to each child
// that `descend(box, child)` accepts; whether `found` holds for one of them.
// Hidden boxes are skipped, and no more than kRowDependenceBudget boxes are
// looked at (no beyond).
template <typename Found, typename Descend>
bool any_box_within(LayoutContext& context, NodeIndex item, std::vector<NodeIndex>& stack, Found found,
                    Descend descend) {
  int budget = kRowDependenceBudget;
  stack.assign(1, item);
  while (!stack.empty()) {
    if (--budget < 0) return false;
    const NodeIndex node = stack.back();
    stack.pop_back();
    const Style& style = context.style(node);
    if (style.display == Display::None) continue;
    if (found(style)) return true;
    for (NodeIndex child : context.children(node)) {
      if (descend(style, context.style(child))) stack.push_back(child);
    }
  }
  return false;
}

}  // namespace

// Whether an item's size under a given width can change with the height of
// its grid area: some box of it has a percentage height, min-height,
// max-height or flex-basis that resolves against the area, through boxes of
// auto height. A box with a fixed height cuts the chain.
bool depends_on_row_size(LayoutContext& context, NodeIndex item, std::vector<NodeIndex>& stack) {
  const auto percent = [](Length length) { return length.kind == Length::Kind::Percent; };
  return any_box_within(
      context, item, stack,
      [&](const Style& style) {
        return percent(style.size.height) || percent(style.min_size.height) || percent(style.max_size.height) ||
               percent(style.flex_basis);
      },
      [](const Style& box, const Style&) { return box.size.height.is_auto(); });
}

namespace {

bool is_column_flex(const Style& style) {
  return style.display != Display::Grid &&
         (style.flex_direction == FlexDirection::Column || style.flex_direction == FlexDirection::ColumnReverse);
}

// Whether a box's height follows the height its parent (a grid: its grid
// area) is given: a percentage height, min-height or max-height, or
// stretched in a grid area or in the line of a single-line row flex
// container (the lines of a multi-line one take the heights of their items).
bool height_follows_parent(const Style& parent, const Style& child) {
  if (child.position == Position::Absolute) return false;
  const auto percent = [](Length length) { return length.kind == Length::Kind::Percent; };
  if (percent(child.size.height) || percent(child.min_size.height) || percent(child.max_size.height)) return true;
  if (!child.size.height.is_auto() || child.margin.top.is_auto() || child.margin.bottom.is_auto()) return false;
  if (parent.display != Display::Grid && (is_column_flex(parent) || parent.flex_wrap != FlexWrap::NoWrap)) return false;
  return used_align_self(parent, child) == AlignItems::Stretch;
}

}  // namespace

// Whether an item holds a flex container that wraps columns at the height
// its grid area gives it, so that its width can change with its row's
// height.
// AS CHROMIUM: only then are the rows sized again against the clamped
// height: the container is the item or inside it, every box from the item
// down to it follows its parent's height (height_follows_parent), and none
// of them has a fixed width.
bool wraps_columns_in_row(LayoutContext& context, const Style& grid, NodeIndex item, std::vector<NodeIndex>& stack) {
  if (!height_follows_parent(grid, context.style(item))) return false;
  const auto fixed_width = [](const Style& style) { return style.size.width.kind == Length::Kind::Fixed; };
  return any_box_within(
      context, item, stack,
      [&](const Style& style) {
        return !fixed_width(style) && is_column_flex(style) && style.flex_wrap != FlexWrap::NoWrap;
      },
      [&](const Style& box, const Style& child) { return !fixed_width(box) && height_follows_parent(box, child); });
}

namespace {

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

// The minimum contribution in the column axis, from the min-content one.
float minimum_width_contribution(const Style& style, float min_content) {
  return minimum_contribution(style.size.width, style.min_size.width, is_scroll_container(style), std::nullopt,
                              horizontal(resolve_margin(style.margin, std::nullopt)),
                              horizontal(padding_and_border(style, std::nullopt)), min_content);
}

}  // namespace

void compute_column_contributions(LayoutContext& context, GridState& state) {
  for (GridItem& item : state.items) {
    const Style& style = context.style(item.node);
    Contributions& contributions = item.contributions;
    contributions.min_content = outer_width(context, item.node, AvailableSpace::min_content());
    contributions.max_content = outer_width(context, item.node, AvailableSpace::max_content());
    contributions.minimum = minimum_width_contribution(style, contributions.min_content);
  }
}

// AS CHROMIUM: only an item whose content resolves a percentage against its
// grid area's height (see depends_on_row_size) or wraps columns at that
// height (see wraps_columns_in_row) is looked at again, and in its row as
// step 2 sized it: the sizing of the rows against a clamped container
// height that may follow changes no widths.
bool update_widths_in_rows(LayoutContext& context, GridState& state) {
  bool changed = false;
  for (const std::size_t i : state.row_dependent) {
    const GridItem& item = state.items[i];
    const float area_height = state.rows.spanned_size(item.placement.row, item.placement.row_span);
    Contributions& contributions = state.column_contributions[i];
    const float min_content = outer_width_in_row(context, item, area_height, AvailableSpace::min_content());
    const float max_content = outer_width_in_row(context, item, area_height, AvailableSpace::max_content());
    if (min_content != contributions.min_content || max_content != contributions.max_content) {
      contributions.min_content = min_content;
      contributions.max_content = max_content;
      contributions.minimum = minimum_width_contribution(context.style(item.node), min_content);
      changed = true;
    }
  }
  return changed;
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
    item.contributions.min_content = outer_height;
    item.contributions.max_content = outer_height;
    item.contributions.minimum =
        minimum_contribution(style.size.height, style.min_size.height, is_scroll_container(style), std::nullopt,
                             vertical(margin), vertical(padding_and_border(style, area_width)), outer_height);
    // CSS Grid 10.4: an item whose size depends on its row's size (a
    // percentage height) does not take part in baseline alignment.
    item.in_baseline_group = item.align_self == AlignItems::Baseline &&
                             style.size.height.kind != Length::Kind::Percent && !style.margin.top.is_auto() &&
                             !style.margin.bottom.is_auto();
    item.baseline_ascent = margin.top + output.first_baseline.value_or(output.size.height);
  }
}

}  // namespace pavona::engine::grid
