// CSS Flexbox 9.9: the intrinsic sizes of a flex container.
#include <algorithm>
#include <limits>

#include "engine/algorithm/flex/flex_internal.h"
#include "engine/cache/reuse_policy.h"

namespace pavona::engine::flex {
namespace {

// The item's max-content main size. A flex base size taken from the content
// as it is (9.2 step 3E) is that very size, asked with the same question.
float max_content_main_size(LayoutContext& context, const FlexContainer& container, const FlexItem& item) {
  if (!item.definite_basis && context.style(item.node).display != Display::Grid) return item.flex_base_size;
  return content_main_size(context, container, item, AvailableSpace::max_content());
}

// CSS Flexbox 9.9.3: an item's main-size min- or max-content contribution
// (border box) from its content size under that constraint, its flex base
// size being the one of an indefinite container.
PAVONA_OWN_FRAME float main_size_contribution(LayoutContext& context, const FlexContainer& container,
                                              const FlexItem& item, float content, bool limit_by_flex_base) {
  // AS CHROMIUM: a definite preferred size replaces the content size rather
  // than only raising it, and only a definite flex base size limits the
  // contribution.
  float contribution = item.size_main.value_or(content);
  if (limit_by_flex_base && definite_flex_basis(context.style(item.node), item, container)) {
    if (item.flex_grow == 0) contribution = std::min(contribution, item.flex_base_size);
    if (item.flex_shrink == 0) contribution = std::max(contribution, item.flex_base_size);
  }
  return clamp_border_box(contribution, item.min_main, item.max_main, item.padding_border_main);
}

// An item's width under a min- or max-content constraint, in a column.
PAVONA_OWN_FRAME float cross_size_contribution(LayoutContext& context, const FlexContainer& container,
                                               const FlexItem& item, AvailableSpace constraint) {
  LayoutInput query =
      item_input(container, item, RunMode::ComputeSize, std::nullopt, std::nullopt, AvailableSpace::max_content());
  query.width_only = true;
  query.available_space.width = constraint;
  return compute_node_layout(context, item.node, query).size.width;
}

// CSS Flexbox 9.9.2: a column container's widths from its items' width
// contributions, line by line.
// AS CHROMIUM: the max-content width of a column wrap container is its lines
// side by side, as Chromium lays them out, not the heuristic of 9.9.2; its
// min-content width, like a single line's, is its widest item.
IntrinsicWidths column_widths(LayoutContext& context, const FlexContainer& container, std::optional<float> inner_height,
                              FlexLevel& level) {
  std::vector<FlexItem>& items = level.items;
  std::vector<FlexLine>& lines = level.lines;
  std::vector<IntrinsicWidths>& contributions = level.contributions;
  contributions.clear();
  for (FlexItem& item : items) {
    const float min_content = cross_size_contribution(context, container, item, AvailableSpace::min_content());
    contributions.push_back(
        {min_content, has_one_content_size(context, item)
                          ? min_content
                          : cross_size_contribution(context, container, item, AvailableSpace::max_content())});
  }
  lines.clear();
  if (container.wrap) {
    for (FlexItem& item : items) determine_flex_base_size(context, container, item);
    std::optional<float> limit = inner_height;
    if (!limit)
      limit = inner_max_size(container.max_size.height, container.min_size.height, container.padding_border.height);
    collect_flex_lines(items, container.wrap, container.main_gap,
                       limit.value_or(std::numeric_limits<float>::infinity()), lines);
  } else if (!items.empty()) {
    append_line(lines, 0, items.size());
  }
  const float column_gap = resolve(container.style->gap.width, std::nullopt);
  IntrinsicWidths widths;
  for (const FlexLine& line : lines) {
    float min_content = 0;
    float max_content = 0;
    // CSS Flexbox 9.4 step 8, as the layout sizes a line: baseline-aligned
    // items share a baseline at their left border edges (see
    // is_baseline_aligned), so in a wrap container the line spans their
    // largest left margin plus their largest remainder. Chromium counts
    // that in the max-content width only, not in the min-content width.
    BaselineGroup baselines;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const FlexItem& item = items[i];
      min_content = std::max(min_content, contributions[i].min_content + item.margins_cross());
      const float outer_max = contributions[i].max_content + item.margins_cross();
      if (container.wrap && is_baseline_aligned(item)) {
        baselines.add(item.margin_cross_before, outer_max - item.margin_cross_before);
      } else {
        max_content = std::max(max_content, outer_max);
      }
    }
    if (!baselines.empty) max_content = std::max(max_content, baselines.extent());
    const float gap = &line == &lines.front() ? 0.0f : column_gap;
    widths.min_content = std::max(widths.min_content, min_content);
    widths.max_content += max_content + gap;
  }
  lines.clear();
  return widths;
}

// AS CHROMIUM: CSS Flexbox 9.9.1 grows the line by the largest flex
// fraction; Chromium sums the items' contributions (9.9.3) along the line
// instead.
IntrinsicWidths row_widths(LayoutContext& context, const FlexContainer& container, std::span<FlexItem> items) {
  IntrinsicWidths widths;
  for (FlexItem& item : items) {
    set_measured_cross(container, item);
    determine_flex_base_size(context, container, item);
    // A multi-line container's min-content width is its largest item, which
    // Chromium takes without the flex base size limit.
    const float max_content =
        main_size_contribution(context, container, item, max_content_main_size(context, container, item), true) +
        item.margins_main();
    const float min_content = main_size_contribution(context, container, item,
                                                     min_content_main_size(context, container, item), !container.wrap) +
                              item.margins_main();
    widths.min_content = container.wrap ? std::max(widths.min_content, min_content) : widths.min_content + min_content;
    widths.max_content += max_content;
  }
  if (items.size() > 1) {
    const float gaps = container.main_gap * static_cast<float>(items.size() - 1);
    widths.max_content += gaps;
    if (!container.wrap) widths.min_content += gaps;
  }
  // CSS Sizing 3 4.1: the max-content size fits the content without taking
  // any wrap opportunity, so it is never below the min-content size (a lone
  // item of a wrap container whose flex base size is below its preferred
  // size, say); Chromium floors it so too.
  widths.max_content = std::max(widths.max_content, widths.min_content);
  return widths;
}

// Content-box widths of the container, whose own width is indefinite here.
// A known height that is indefinite for percentages (a flexed size, CSS
// Flexbox 9.8) still breaks the lines, but percentages of it act as auto.
PAVONA_OWN_FRAME IntrinsicWidths intrinsic_widths(LayoutContext& context, NodeIndex node, const FlexContainer& base,
                                                  std::optional<float> inner_height, bool height_for_percentages,
                                                  FlexLevel& level) {
  if constexpr (kCountLayouts) ++context.store().layout_counts().flex_runs;
  FlexContainer& container = level.intrinsic;
  container = base;
  container.full_layout = false;
  container.width_fixed = false;
  container.inner = {std::nullopt, inner_height};
  container.percent_basis = {std::nullopt, height_for_percentages ? inner_height : std::nullopt};
  container.item_space = {AvailableSpace::max_content(),
                          inner_height ? AvailableSpace::definite(*inner_height) : AvailableSpace::max_content()};
  container.main_gap = container.row ? resolve(container.style->gap.width, std::nullopt)
                                     : resolve(container.style->gap.height, inner_height);
  std::vector<FlexItem>& items = level.items;
  items.clear();
  for (NodeIndex child : context.children(node)) {
    const Style& child_style = context.style(child);
    if (child_style.display == Display::None || child_style.position == Position::Absolute) continue;
    add_item(items, container, child, child_style);
  }
  return container.row ? row_widths(context, container, items) : column_widths(context, container, inner_height, level);
}

}  // namespace

// The widths depend on the container's style and subtree (a change to
// either clears the node's cache) and on what `container` was made of: the
// containing block and the content-sized switches of the question, and the
// known height. Its min- and max-content questions then share one pass.
PAVONA_OWN_FRAME float auto_width(LayoutContext& context, NodeIndex node, const FlexContainer& container,
                                  const LayoutInput& input, std::optional<float> known_height,
                                  bool height_for_percentages, FlexLevel& level) {
  const AvailableSpace space = input.available_space.width;
  LayoutInput asked;
  asked.known_dimensions.height = known_height;
  asked.parent_size = input.parent_size;
  asked.available_space = {AvailableSpace::max_content(), AvailableSpace::max_content()};
  asked.content_sized = input.content_sized;
  asked.indefinite_for_percentages.height = !height_for_percentages;
  const LayoutCache::Key key = widths_key(asked, *container.style);
  IntrinsicWidths widths;
  if (const LayoutCache::Widths* known = context.store()[node].cache.find_widths(key)) {
    widths = {known->min_content, known->max_content};
  } else {
    widths = intrinsic_widths(context, node, container, minus(known_height, container.padding_border.height),
                              height_for_percentages, level);
    context.store()[node].cache.store_widths(key, {widths.min_content, widths.max_content});
  }
  level.items.clear();
  const float padding_border = container.padding_border.width;
  const float min_content = widths.min_content + padding_border;
  const float max_content = widths.max_content + padding_border;
  float width = max_content;
  if (space.kind == AvailableSpace::Kind::MinContent) {
    width = min_content;
  } else if (space.is_definite()) {
    width = std::min(max_content, std::max(min_content, space.value));
  }
  return clamp_border_box(width, container.min_size.width, container.max_size.width, padding_border);
}

}  // namespace pavona::engine::flex
