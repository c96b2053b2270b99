// CSS Flexbox 9.5 (main-axis alignment) and 9.6 (cross-axis alignment), then
// the final layout of the items where they were aligned and the container's
// first baseline (8.5).
#include <algorithm>

#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {

// Auto margins take positive free space, else justify-content distributes it.
PAVONA_OWN_FRAME void align_main_axis(std::span<FlexItem> line_items, float inner_main, float gap,
                                      JustifyContent justify, bool reversed) {
  float used = line_items.empty() ? 0.0f : gap * static_cast<float>(line_items.size() - 1);
  int auto_margins = 0;
  for (const FlexItem& item : line_items) {
    used += item.outer_target_main();
    auto_margins += (item.auto_main_before ? 1 : 0) + (item.auto_main_after ? 1 : 0);
  }
  const float free_space = inner_main - used;

  Distribution distribution;
  if (free_space > 0 && auto_margins > 0) {
    const float share = free_space / static_cast<float>(auto_margins);
    for (FlexItem& item : line_items) {
      if (item.auto_main_before) item.margin_main_before = share;
      if (item.auto_main_after) item.margin_main_after = share;
    }
  } else {
    distribution = distribute_free_space(justify, free_space, line_items.size(), reversed);
  }

  float cursor = distribution.leading;
  for (FlexItem& item : line_items) {
    cursor += reversed ? item.margin_main_after : item.margin_main_before;
    const float start = cursor;  // from the main-start edge
    cursor += item.target_main_size + (reversed ? item.margin_main_before : item.margin_main_after) + gap +
              distribution.between;
    item.offset_main = reversed ? inner_main - start - item.target_main_size : start;
  }
}

// Auto margins, then align-self, physically from the line's top or left edge.
PAVONA_OWN_FRAME void align_items_in_line(std::span<FlexItem> line_items, const FlexLine& line, bool wrap_reverse) {
  for (FlexItem& item : line_items) {
    const float free_space = line.cross_size - item.target_cross_size - item.margins_cross();
    float offset = 0;
    if (item.has_auto_cross_margin()) {
      if (free_space > 0) {
        const int count = (item.auto_cross_before ? 1 : 0) + (item.auto_cross_after ? 1 : 0);
        const float share = free_space / static_cast<float>(count);
        if (item.auto_cross_before) item.margin_cross_before = share;
        if (item.auto_cross_after) item.margin_cross_after = share;
      }
    } else {
      const AlignItems alignment = physical_item_alignment(item.align_self, wrap_reverse);
      float shim = 0;
      if (alignment == AlignItems::Baseline) {
        // Chromium keeps a wrap-reverse line's baseline group against the
        // line's cross-start edge, which is its bottom.
        const float ascent = item.margin_cross_before + item.baseline;
        shim = wrap_reverse ? line.cross_size - line.baselines.max_descent - ascent : line.baselines.shim(ascent);
      }
      offset = self_alignment_offset(alignment, free_space, shim);
    }
    item.offset_cross = line.offset_cross + offset + item.margin_cross_before;
  }
}

PAVONA_OWN_FRAME void align_lines(std::span<FlexLine> lines, float inner_cross, float gap,
                                  std::optional<AlignContent> align_content, bool wrap, bool wrap_reverse) {
  const float free_space = inner_cross - line_cross_sum(lines, gap);
  const Distribution distribution = wrap ? distribute_free_space(align_content.value_or(AlignContent::Stretch),
                                                                 free_space, lines.size(), wrap_reverse)
                                         : Distribution{};
  float cursor = distribution.leading;
  for (FlexLine& line : lines) {
    line.offset_cross = wrap_reverse ? inner_cross - cursor - line.cross_size : cursor;
    cursor += line.cross_size + gap + distribution.between;
  }
}

std::size_t first_baseline_item(std::span<const FlexItem> items, std::span<const FlexLine> lines, bool row,
                                bool main_reversed, bool wrap_reverse) {
  if (lines.empty()) return items.size();
  // Chromium takes the baseline from the line that comes first in visual
  // order, the topmost or leftmost one (the last one of a wrap-reverse
  // container, row or column), and goes through it in visual order: a
  // reversed line from its end.
  const FlexLine& first = wrap_reverse ? lines.back() : lines.front();
  const std::size_t count = first.end - first.begin;
  auto visual = [&](std::size_t k) { return main_reversed ? first.end - 1 - k : first.begin + k; };
  if (row) {
    for (std::size_t k = 0; k < count; ++k) {
      if (is_baseline_aligned(items[visual(k)])) return visual(k);
    }
  }
  return visual(0);
}

namespace {

// Writes an item's location and margins after its final layout.
void write_item_layout(LayoutContext& context, const FlexContainer& container, const FlexItem& item) {
  Layout& layout = context.unrounded_layout(item.node);
  const Size<float> offset = physical(item.offset_main, item.offset_cross, container.row);
  layout.x = container.border.left + container.padding.left + offset.width;
  layout.y = container.border.top + container.padding.top + offset.height;
  if (container.row) {
    layout.margin = {item.margin_main_before, item.margin_main_after, item.margin_cross_before,
                     item.margin_cross_after};
  } else {
    layout.margin = {item.margin_cross_before, item.margin_cross_after, item.margin_main_before,
                     item.margin_main_after};
  }
}

}  // namespace

// Percentages inside the items keep the bases they had while the items were
// measured.
PAVONA_OWN_FRAME void layout_items(LayoutContext& context, const FlexContainer& container, std::span<FlexItem> items,
                                   std::span<const FlexLine> lines, LayoutOutput& output) {
  const std::size_t baseline_item =
      first_baseline_item(items, lines, container.row, container.main_reversed, container.wrap_reverse);
  float content_right = output.size.width;
  float content_bottom = output.size.height;
  for (std::size_t i = 0; i < items.size(); ++i) {
    FlexItem& item = items[i];
    const std::optional<float> cross =
        item.stretched ? std::optional<float>(item.target_cross_size) : item.measured_cross;
    const LayoutInput item_layout_input =
        item_input(container, item, RunMode::PerformLayout, layout_main_size(context, container, item), cross,
                   main_of(container.item_space, container.row));
    const LayoutOutput item_output = compute_node_layout(context, item.node, item_layout_input);
    write_item_layout(context, container, item);
    const Layout& layout = context.unrounded_layout(item.node);
    if (i == baseline_item) {
      // The item's baseline from the container's border-box top.
      const float top =
          container.border.top + container.padding.top + (container.row ? item.offset_cross : item.offset_main);
      output.first_baseline = top + alignment_baseline(context.style(item.node), item_output);
    }
    content_right =
        std::max(content_right, layout.x + item_output.size.width + layout.margin.right + container.padding.right);
    content_bottom =
        std::max(content_bottom, layout.y + item_output.size.height + layout.margin.bottom + container.padding.bottom);
  }
  output.content_size = {content_right, content_bottom};
}

}  // namespace pavona::engine::flex
