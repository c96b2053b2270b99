// CSS Flexbox 9.2: the flex container and the space available to its items.
#include <algorithm>
#include <limits>

#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {

PAVONA_OWN_FRAME void describe_container(FlexContainer& container, const Style& style, const LayoutInput& input) {
  container = FlexContainer{};
  container.style = &style;
  container.row = style.flex_direction == FlexDirection::Row || style.flex_direction == FlexDirection::RowReverse;
  container.main_reversed =
      style.flex_direction == FlexDirection::RowReverse || style.flex_direction == FlexDirection::ColumnReverse;
  container.wrap = style.flex_wrap != FlexWrap::NoWrap;
  container.wrap_reverse = style.flex_wrap == FlexWrap::WrapReverse;
  container.padding = shared_padding(style, input.parent_size.width);
  container.border = shared_border(style, input.parent_size.width);
  container.padding_border = shared_padding_border_sum(style, input.parent_size.width);
  const FixedSizes& fixed = StylePool::fixed_sizes(style);
  container.min_size = fixed.sizes_fixed ? fixed.min_size : resolve(style.min_size, input.parent_size);
  container.max_size = fixed.sizes_fixed ? fixed.max_size : resolve(style.max_size, input.parent_size);
  if (input.content_sized.width) container.min_size.width = container.max_size.width = std::nullopt;
  if (input.content_sized.height) container.min_size.height = container.max_size.height = std::nullopt;
}

std::optional<float> inner_max_size(std::optional<float> max, std::optional<float> min, float padding_border) {
  if (!max) return std::nullopt;
  return std::max({*max, min.value_or(0.0f), padding_border}) - padding_border;
}

float line_limit(const FlexContainer& container, const Style& style, const LayoutInput& input) {
  const bool row = container.row;
  const float main_pb = main_of(container.padding_border, row);
  std::optional<float> limit = main_of(container.inner, row);
  if (!limit && main_of(input.content_sized, row)) {
    // The container's own min and max do not apply to it here (see
    // describe_container), but its lines still break at them.
    // AS CHROMIUM: a percentage height, min-height or max-height counts as
    // auto for the lines of a column sized from its content.
    const auto resolve_main = [&](const Size<Length>& lengths) -> std::optional<float> {
      const Length length = main_of(lengths, row);
      if (!row && length.kind == Length::Kind::Percent) return std::nullopt;
      return main_of(resolve(lengths, input.parent_size), row);
    };
    const std::optional<float> own = resolve_main(style.size);
    if (own) {
      limit = *own - main_pb;
    } else {
      limit = inner_max_size(resolve_main(style.max_size), resolve_main(style.min_size), main_pb);
    }
  } else if (!limit) {
    limit = inner_max_size(main_of(container.max_size, row), main_of(container.min_size, row), main_pb);
  }
  return limit.value_or(std::numeric_limits<float>::infinity());
}

}  // namespace pavona::engine::flex
