// CSS Flexbox 9.2: the flex container and the space available to its items.
#include <algorithm>
#include <limits>

#include "engine/flex/flex_internal.h"

namespace pavona::engine::flex {

// Settles what follows from the style and the parent's size before the container's own size is
// known. It has to run before set_inner_size, which reads the style pointer, row and
// padding_border stored here; the style must outlive the container.
[[gnu::noinline]] void describe_container(FlexContainer& container, const Style& style, const LayoutInput& input) {
  container = FlexContainer{};
  container.style = &style;
  container.row = style.flex_direction == FlexDirection::Row || style.flex_direction == FlexDirection::RowReverse;
  container.main_reversed =
      style.flex_direction == FlexDirection::RowReverse || style.flex_direction == FlexDirection::ColumnReverse;
  container.wrap = style.flex_wrap != FlexWrap::NoWrap;
  container.wrap_reverse = style.flex_wrap == FlexWrap::WrapReverse;
  // Top and bottom percentages resolve against the parent's width too, as CSS asks: in a parent
  // 200 wide and 300 high, 10% padding is 20 on all four sides.
  container.padding = resolve(style.padding, input.parent_size.width);
  container.border = resolve(style.border, input.parent_size.width);
  container.padding_border = {
      container.padding.left + container.padding.right + container.border.left + container.border.right,
      container.padding.top + container.padding.bottom + container.border.top + container.border.bottom};
  container.min_size = resolve(style.min_size, input.parent_size);
  container.max_size = resolve(style.max_size, input.parent_size);
  // An axis sized to its content drops its own limits, so that the content alone decides;
  // line_limit resolves them from the style again.
  if (input.content_sized.width) container.min_size.width = container.max_size.width = std::nullopt;
  if (input.content_sized.height) container.min_size.height = container.max_size.height = std::nullopt;
}

// What the parent fixed, else the style; an auto width is the caller's to
// find (fit-content), an auto height comes from the lines.
OptionalSize fixed_container_size(const FlexContainer& container, const Style& style, const LayoutInput& input) {
  OptionalSize styled = resolve(style.size, input.parent_size);
  if (input.content_sized.width) styled.width = std::nullopt;
  if (input.content_sized.height) styled.height = std::nullopt;
  OptionalSize size{input.known_dimensions.width, input.known_dimensions.height};
  // A known dimension wins over the style and is taken as given; only a styled size goes through
  // the clamp.
  if (!size.width && styled.width) {
    size.width = clamp_border_box(*styled.width, container.min_size.width, container.max_size.width,
                                  container.padding_border.width);
  }
  if (!size.height && styled.height) {
    size.height = clamp_border_box(*styled.height, container.min_size.height, container.max_size.height,
                                   container.padding_border.height);
  }
  return size;
}

// Derives everything that depends on the container's own size. All the fields it writes are
// overwritten from the arguments, so it can be called again when more of the size is known.
void set_inner_size(FlexContainer& container, OptionalSize border_box, Size<bool> indefinite_for_percentages) {
  container.inner = {minus(border_box.width, container.padding_border.width),
                     minus(border_box.height, container.padding_border.height)};
  // An axis may have a size and still be indefinite for percentages. With a height of 120, 20 of
  // it padding and border, the items get a definite space of 100, but their percentages find no
  // basis.
  container.percent_basis = {indefinite_for_percentages.width ? std::nullopt : container.inner.width,
                             indefinite_for_percentages.height ? std::nullopt : container.inner.height};
  auto space = [](std::optional<float> inner) {
    return inner ? AvailableSpace::definite(*inner) : AvailableSpace::max_content();
  };
  container.item_space = {space(container.inner.width), space(container.inner.height)};
  const float column_gap = resolve(container.style->gap.width, container.percent_basis.width);
  const float row_gap = resolve(container.style->gap.height, container.percent_basis.height);
  // Items in a row are separated by the column gap and its lines by the row gap; in a column the
  // two swap.
  container.main_gap = container.row ? column_gap : row_gap;
  container.cross_gap = container.row ? row_gap : column_gap;
}

// Turns a border-box maximum into a content-box one. The minimum beats the maximum, and the result
// cannot go below zero: max 100, min 150 and 20 of padding and border give 130, while max 10
// without a minimum gives 0. Without a maximum there is no limit, whatever the minimum.
std::optional<float> inner_max_size(std::optional<float> max, std::optional<float> min, float padding_border) {
  if (!max) return std::nullopt;
  return std::max({*max, min.value_or(0.0f), padding_border}) - padding_border;
}

// The inner main size at which lines break: the container's inner size if known, else one derived
// from the style's size or maximum.
float line_limit(const FlexContainer& container, const Style& style, const LayoutInput& input) {
  const bool row = container.row;
  const float main_pb = main_of(container.padding_border, row);
  std::optional<float> limit = main_of(container.inner, row);
  if (!limit && main_of(input.content_sized, row)) {
    // The container's own min and max do not apply to it here (see
    // describe_container), but its lines still break at them.
    const std::optional<float> own = main_of(resolve(style.size, input.parent_size), row);
    if (own) {
      limit = *own - main_pb;
    } else {
      limit = inner_max_size(main_of(resolve(style.max_size, input.parent_size), row),
                             main_of(resolve(style.min_size, input.parent_size), row), main_pb);
    }
  } else if (!limit) {
    limit = inner_max_size(main_of(container.max_size, row), main_of(container.min_size, row), main_pb);
  }
  // With neither a size nor a maximum, the infinite limit means no line is ever too long.
  return limit.value_or(std::numeric_limits<float>::infinity());
}

}  // namespace pavona::engine::flex
