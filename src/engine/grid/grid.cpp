// CSS Grid Layout Level 1: placeholder until the grid
// algorithm lands; sizes the container from its style alone.
#include "engine/layout_context.h"
#include "engine/resolve.h"

namespace pavona::engine {

LayoutOutput compute_grid_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  const Style& style = context.style(node);
  const OptionalSize styled = resolve(style.size, input.parent_size);
  LayoutOutput output;
  output.size = {input.known_dimensions.width.value_or(styled.width.value_or(0.0f)),
                 input.known_dimensions.height.value_or(styled.height.value_or(0.0f))};
  return output;
}

}  // namespace pavona::engine
