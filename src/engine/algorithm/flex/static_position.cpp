// CSS Flexbox 4.1: the static position of an absolutely positioned child of
// a flex container.
#include "engine/algorithm/absolute.h"
#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {
namespace {

// The physical edge that a content distribution aligns a sole subject to.
StaticEdge static_edge(JustifyContent justify, bool reversed) {
  switch (justify) {
    case JustifyContent::Start:
      return StaticEdge::Start;
    case JustifyContent::End:
      return StaticEdge::End;
    case JustifyContent::FlexEnd:
      return reversed ? StaticEdge::Start : StaticEdge::End;
    case JustifyContent::Center:
    case JustifyContent::SpaceAround:
    case JustifyContent::SpaceEvenly:
      return StaticEdge::Center;
    default:
      return reversed ? StaticEdge::End : StaticEdge::Start;
  }
}

StaticEdge static_edge(AlignItems align) {
  switch (align) {
    case AlignItems::End:
    case AlignItems::FlexEnd:
      return StaticEdge::End;
    case AlignItems::Center:
      return StaticEdge::Center;
    default:
      return StaticEdge::Start;
  }
}

// The static position in one axis: the offset of the margin box inside the
// content box, and the space the box may shrink into.
float static_offset(StaticEdge edge, float inner, float outer) {
  switch (edge) {
    case StaticEdge::Start:
      return 0;
    case StaticEdge::End:
      return inner - outer;
    case StaticEdge::Center:
      return (inner - outer) / 2;
  }
  return 0;
}

float static_space(StaticEdge edge, float padding_box, float padding_start, float inner) {
  const float offset = edge == StaticEdge::Start ? padding_start
                       : edge == StaticEdge::End ? padding_start + inner
                                                 : padding_start + inner / 2;
  return static_position_space(edge, padding_box, offset);
}

// The child sits where it would as the sole flex item of a container of the
// same size (justify-content and align-self apply; the distributed values
// act as their fallbacks).
void place_absolute_child(LayoutContext& context, const FlexContainer& container, NodeIndex child,
                          Size<float> border_box) {
  const Size<float> padding_box{border_box.width - container.border.left - container.border.right,
                                border_box.height - container.border.top - container.border.bottom};
  const Size<float> inner{border_box.width - container.padding_border.width,
                          border_box.height - container.padding_border.height};

  AlignItems align = used_align_self(*container.style, context.style(child));
  if (align == AlignItems::Stretch) align = AlignItems::FlexStart;
  const StaticEdge main_edge =
      static_edge(container.style->justify_content.value_or(JustifyContent::FlexStart), container.main_reversed);
  // Chromium places a baseline-aligned static position at the physical start.
  const StaticEdge cross_edge = align == AlignItems::Baseline
                                    ? StaticEdge::Start
                                    : static_edge(physical_item_alignment(align, container.wrap_reverse));
  const StaticEdge edge_x = container.row ? main_edge : cross_edge;
  const StaticEdge edge_y = container.row ? cross_edge : main_edge;
  const Size<float> space{static_space(edge_x, padding_box.width, container.padding.left, inner.width),
                          static_space(edge_y, padding_box.height, container.padding.top, inner.height)};

  const AbsoluteChildLayout placed = layout_absolute_child(context, child, padding_box, space);
  if (context.style(child).display == Display::None) return;
  const Edges<float>& margin = placed.margin;
  Layout& layout = context.unrounded_layout(child);
  layout.x = container.border.left + container.padding.left +
             static_offset(edge_x, inner.width, placed.output.size.width + horizontal(margin)) + margin.left;
  layout.y = container.border.top + container.padding.top +
             static_offset(edge_y, inner.height, placed.output.size.height + vertical(margin)) + margin.top;
}

}  // namespace

PAVONA_OWN_FRAME void place_absolute_children(LayoutContext& context, const FlexContainer& container, NodeIndex node,
                                              Size<float> border_box) {
  for (NodeIndex child : context.children(node)) {
    const Style& child_style = context.style(child);
    if (child_style.position == Position::Absolute && child_style.display != Display::None) {
      place_absolute_child(context, container, child, border_box);
    }
  }
}

}  // namespace pavona::engine::flex
