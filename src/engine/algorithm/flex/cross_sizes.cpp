// CSS Flexbox 9.4: cross size determination.
#include <algorithm>

#include "engine/algorithm/flex/flex_internal.h"
#include "engine/cache/reuse_policy.h"

namespace pavona::engine::flex {

// Each item is laid out with its used main size. Baseline-aligned items are
// laid out in full, for their baselines; the final layout then hits that
// result. With the main sizes of the container's full layout, the final
// layout of an item that does not stretch (its final cross size is the
// measured one) in a container whose lines do not refit it (see
// refit_in_column_lines) asks this very question again
// (mode_for_repeated_question).
PAVONA_OWN_FRAME void determine_hypothetical_cross_sizes(LayoutContext& context, const FlexContainer& container,
                                                         std::span<FlexItem> items, bool final_main_sizes) {
  const bool final_questions = final_main_sizes && (container.row || !container.wrap);
  for (FlexItem& item : items) {
    const bool baseline = container.row && is_baseline_aligned(item);
    item.baseline = 0;
    // A cross size fixed before the lines (9.8) is what a size question with
    // it known would answer.
    if (item.measured_cross && !baseline) {
      item.hypothetical_cross_size = *item.measured_cross;
      continue;
    }
    // So is the cross size that a leaf of one content size gave with its
    // flex base size (at no known cross size either).
    if (item.content_cross && !baseline) {
      item.hypothetical_cross_size = *item.content_cross;
      continue;
    }
    const RunMode run_mode =
        baseline ? RunMode::PerformLayout
                 : mode_for_repeated_question(context.store()[item.node], final_questions && !item.stretches());
    const LayoutInput input = item_input(container, item, run_mode, layout_main_size(context, container, item),
                                         item.measured_cross, main_of(container.item_space, container.row));
    const LayoutOutput output = compute_node_layout(context, item.node, input);
    item.hypothetical_cross_size = cross_of(output.size, container.row);
    if (baseline) item.baseline = alignment_baseline(context.style(item.node), output);
  }
}

void calculate_line_cross_size(std::span<const FlexItem> items, FlexLine& line, const LineCrossLimits& limits) {
  float max_outer = 0;
  line.baselines = BaselineGroup{};
  for (std::size_t i = line.begin; i < line.end; ++i) {
    const FlexItem& item = items[i];
    if (is_baseline_aligned(item)) {
      const float ascent = item.margin_cross_before + item.baseline;
      line.baselines.add(ascent, item.outer_hypothetical_cross() - ascent);
    } else {
      max_outer = std::max(max_outer, item.outer_hypothetical_cross());
    }
  }
  if (limits.definite) {
    line.cross_size = *limits.definite;
    return;
  }
  line.cross_size = std::max(max_outer, line.baselines.extent());
  if (limits.clamp) {
    const float pb = limits.padding_border;
    line.cross_size = clamp_border_box(line.cross_size + pb, limits.min, limits.max, pb) - pb;
  }
}

void stretch_lines(std::span<FlexLine> lines, float free_space) {
  if (lines.empty() || !(free_space > 0)) return;
  const float extra = free_space / static_cast<float>(lines.size());
  for (FlexLine& line : lines) line.cross_size += extra;
}

// AS CHROMIUM: CSS Flexbox 9.4 step 7 sizes an item that does not stretch
// (its width auto) as fit-content in the container's width; in a multi-line
// column container Chromium sizes it again in the width of its line once
// the lines are known, so it may grow up to its max-content width when its
// line is wider than the container.
PAVONA_OWN_FRAME void refit_in_column_lines(LayoutContext& context, const FlexContainer& container,
                                            std::span<FlexItem> items, std::span<const FlexLine> lines) {
  if (container.row || !container.wrap) return;
  const std::optional<float> container_space = definite_value(container.item_space.width);
  for (const FlexLine& line : lines) {
    for (FlexItem& item : items_of(items, line)) {
      if (item.stretches() || !item.cross_is_auto) continue;
      const float space = line.cross_size - item.margins_cross();
      if (container_space && !(space > *container_space - item.margins_cross())) continue;
      if (!(item.hypothetical_cross_size < space)) continue;
      LayoutInput query = item_input(container, item, RunMode::ComputeSize, layout_main_size(context, container, item),
                                     std::nullopt, main_of(container.item_space, container.row));
      query.available_space.width = AvailableSpace::definite(space);
      const float width = compute_node_layout(context, item.node, query).size.width;
      if (width > item.hypothetical_cross_size) {
        item.hypothetical_cross_size = width;
        item.measured_cross = width;
      }
    }
  }
}

void determine_used_cross_sizes(std::span<FlexItem> items, const FlexLine& line) {
  for (FlexItem& item : items_of(items, line)) {
    item.stretched = item.stretches();
    item.target_cross_size = item.stretched ? clamp_border_box(line.cross_size - item.margins_cross(), item.min_cross,
                                                               item.max_cross, item.padding_border_cross)
                                            : item.hypothetical_cross_size;
  }
}

}  // namespace pavona::engine::flex
