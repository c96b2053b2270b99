// CSS Flexible Box Layout Level 1: the flex layout algorithm, in the order
// of its section 9. The steps live beside this file (see flex_internal.h).
#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine {
namespace flex {
namespace {

// CSS Flexbox 9.1: the in-flow children are the flex items, in child order.
// A full layout numbers every child and lays the hidden ones out hidden.
void generate_items(LayoutContext& context, NodeIndex node, const FlexContainer& container, bool perform,
                    std::vector<FlexItem>& items) {
  std::uint32_t order = 0;
  for (NodeIndex child : context.children(node)) {
    const Style& child_style = context.style(child);
    if (perform) context.unrounded_layout(child).order = order;
    ++order;
    if (child_style.display == Display::None) {
      if (perform) layout_hidden(context, child);
      continue;
    }
    if (child_style.position == Position::Absolute) continue;
    add_item(items, container, child, child_style);
  }
}

}  // namespace
}  // namespace flex

// ENGINE RULE: nothing here reads input.available_space.height; the layout
// cache keys a flex container's questions without it (container_key in engine/cache/reuse_policy.h).
LayoutOutput compute_flex_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  using namespace flex;
  const Style& style = context.style(node);
  ScratchLease<FlexLevel> lease(context.flex_scratch());
  FlexContainer& container = lease.level().container;
  std::vector<FlexItem>& items = lease.level().items;
  std::vector<FlexLine>& lines = lease.level().lines;
  items.clear();
  lines.clear();

  // 9.2 steps 1 and 2: the container's own size as far as it is fixed, an
  // auto width from its content (9.9), then the space its items get.
  describe_container(container, style, input);
  OptionalSize size = fixed_container_size(container, style, input);
  if (!size.width) {
    // AS CHROMIUM: a known height that is indefinite (a size flexed in a
    // container of indefinite main size, CSS Flexbox 9.8) does not enter an
    // auto width: a column-wrap container finds it as for an auto height,
    // and breaks its lines at the known height only when laid out.
    const bool height_for_percentages = !(input.known_dimensions.height && input.indefinite_for_percentages.height);
    size.width = auto_width(context, node, container, input, height_for_percentages ? size.height : std::nullopt,
                            height_for_percentages, lease.level());
  }
  if (input.run_mode == RunMode::ComputeSize && (size.height || input.width_only)) {
    LayoutOutput output;
    output.size = {*size.width, size.height.value_or(0.0f)};
    return output;
  }
  // What follows runs the algorithm over the items; a size that the
  // container's own sizes answered (above) did not.
  if constexpr (kCountLayouts) ++context.store().layout_counts().flex_runs;
  set_inner_size(container, size,
                 {input.known_dimensions.width && input.indefinite_for_percentages.width,
                  input.known_dimensions.height && input.indefinite_for_percentages.height});
  const bool perform = input.run_mode == RunMode::PerformLayout;
  container.full_layout = perform;
  container.width_fixed = input.known_dimensions.width && !input.content_sized.width;

  // 9.1: the flex items.
  generate_items(context, node, container, perform, items);

  // 9.2 step 3: flex base sizes and hypothetical main sizes.
  for (FlexItem& item : items) {
    set_measured_cross(container, item);
    determine_flex_base_size(context, container, item);
  }

  // 9.3 step 5: the lines.
  collect_flex_lines(items, container.wrap, container.main_gap, line_limit(container, style, input), lines);

  // 9.2 step 4: an auto main size is the longest line.
  const float main_pb = main_of(container.padding_border, container.row);
  std::optional<float> inner_main = main_of(container.inner, container.row);
  if (!inner_main) {
    const float main_size = clamp_border_box(longest_line(items, lines, container.main_gap) + main_pb,
                                             main_of(container.min_size, container.row),
                                             main_of(container.max_size, container.row), main_pb);
    inner_main = main_size - main_pb;
    (container.row ? size.width : size.height) = main_size;
  }

  // 9.3 step 6 and 9.7: the flexible lengths of each line, resolved again
  // when an automatic minimum that waited may have stopped an item.
  for (const FlexLine& line : lines) {
    const std::span<FlexItem> line_items = items_of(items, line);
    if (resolve_flexible_lengths(line_items, *inner_main, container.main_gap) &&
        settle_automatic_minima(context, container, line_items, *inner_main)) {
      resolve_flexible_lengths(line_items, *inner_main, container.main_gap);
    }
  }

  // 9.4 steps 7 and 8: hypothetical cross sizes and the lines' cross sizes.
  // A row whose width the question fixes gives its items the main sizes of
  // its full layout, which will ask them the same questions again.
  const bool final_main_sizes = perform || (container.row && container.width_fixed);
  determine_hypothetical_cross_sizes(context, container, items, final_main_sizes);
  const float cross_pb = cross_of(container.padding_border, container.row);
  LineCrossLimits line_limits;
  if (!container.wrap) {
    line_limits.definite = cross_of(container.inner, container.row);
    line_limits.clamp = true;
    line_limits.min = cross_of(container.min_size, container.row);
    line_limits.max = cross_of(container.max_size, container.row);
    line_limits.padding_border = cross_pb;
  }
  for (FlexLine& line : lines) calculate_line_cross_size(items, line, line_limits);

  // 9.6 step 15: the container's cross size, before the lines stretch into it.
  std::optional<float> cross_size = cross_of(size, container.row);
  if (!cross_size) {
    cross_size = clamp_border_box(line_cross_sum(lines, container.cross_gap) + cross_pb,
                                  cross_of(container.min_size, container.row),
                                  cross_of(container.max_size, container.row), cross_pb);
  }
  const float inner_cross = *cross_size - cross_pb;
  // The main size as fixed above, not rebuilt from the inner size: a size-only
  // query returns the fixed size as it is, and a full layout must agree with
  // it bit for bit (infinite padding makes inner + padding NaN, and finite
  // floats need not come back either).
  const Size<float> border_box =
      physical(main_of(size, container.row).value_or(*inner_main + main_pb), *cross_size, container.row);

  LayoutOutput output;
  output.size = border_box;
  output.content_size = border_box;
  if (!perform) return output;

  // 9.4 steps 9 and 11: stretched lines, then the items' used cross sizes.
  if (container.wrap && style.align_content.value_or(AlignContent::Stretch) == AlignContent::Stretch) {
    stretch_lines(lines, inner_cross - line_cross_sum(lines, container.cross_gap));
  }
  refit_in_column_lines(context, container, items, lines);
  for (const FlexLine& line : lines) determine_used_cross_sizes(items, line);

  // 9.5 step 12 and 9.6 steps 13, 14 and 16: the lines in the container, the
  // items in their lines along both axes.
  align_lines(lines, inner_cross, container.cross_gap, style.align_content, container.wrap, container.wrap_reverse);
  const JustifyContent justify = style.justify_content.value_or(JustifyContent::FlexStart);
  for (const FlexLine& line : lines) {
    const std::span<FlexItem> line_items = items_of(items, line);
    align_main_axis(line_items, *inner_main, container.main_gap, justify, container.main_reversed);
    align_items_in_line(line_items, line, container.wrap_reverse);
  }

  // The items' final layouts where they were aligned, then the absolutely
  // positioned children at their static positions (4.1).
  layout_items(context, container, items, lines, output);
  place_absolute_children(context, container, node, border_box);
  return output;
}

}  // namespace pavona::engine
