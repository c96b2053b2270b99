#include "engine/algorithm/absolute.h"

#include <algorithm>

#include "engine/algorithm/resolve.h"

namespace pavona::engine {

// CSS Position 3, 4.1 and 5.1: with both insets auto in an axis the box takes
// its automatic size in the inset-modified containing block, which here is
// the whole padding box: fit-content for the width, the content height.
AbsoluteChildLayout layout_absolute_child(LayoutContext& context, NodeIndex child,
                                          Size<float> containing_block_padding_box) {
  return layout_absolute_child(context, child, containing_block_padding_box, containing_block_padding_box);
}

float static_position_space(StaticEdge edge, float padding_box, float offset) {
  switch (edge) {
    case StaticEdge::Start:
      return padding_box - offset;
    case StaticEdge::End:
      return offset;
    case StaticEdge::Center:
      return 2 * std::min(offset, padding_box - offset);
  }
  return padding_box;
}

AbsoluteChildLayout layout_absolute_child(LayoutContext& context, NodeIndex child,
                                          Size<float> containing_block_padding_box, Size<float> available_space) {
  const OptionalSize containing_block{containing_block_padding_box.width, containing_block_padding_box.height};
  const Edges<float> margin = resolve_margin(context.style(child).margin, containing_block.width);
  LayoutInput input;
  input.run_mode = RunMode::PerformLayout;
  input.parent_size = containing_block;
  input.available_space = {AvailableSpace::definite(available_space.width - horizontal(margin)),
                           AvailableSpace::definite(available_space.height - vertical(margin))};
  const LayoutOutput output = compute_node_layout(context, child, input);
  if (context.style(child).display == Display::None) return {};
  context.unrounded_layout(child).margin = margin;
  return {output, margin};
}

}  // namespace pavona::engine
