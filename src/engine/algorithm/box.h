// Facts about one box that every formatting context reads the same way.
#pragma once

#include <algorithm>
#include <optional>

#include "engine/algorithm/resolve.h"
#include "engine/store/style_pool.h"

namespace pavona::engine {

// Padding plus border on each side.
inline Edges<float> padding_and_border(const Edges<float>& padding, const Edges<float>& border) {
  return {padding.left + border.left, padding.right + border.right, padding.top + border.top,
          padding.bottom + border.bottom};
}
// The same from a style; percentages resolve against the containing block's
// width (CSS Box Model).
inline Edges<float> padding_and_border(const Style& style, std::optional<float> basis_width) {
  return padding_and_border(resolve(style.padding, basis_width), resolve(style.border, basis_width));
}

// The same of a node's shared style (StylePool), read from the pool when no
// percentage is among them.
inline Edges<float> shared_padding(const Style& shared, std::optional<float> basis_width) {
  const FixedBoxEdges& edges = StylePool::fixed_edges(shared);
  return edges.fixed ? edges.padding : resolve(shared.padding, basis_width);
}
inline Edges<float> shared_border(const Style& shared, std::optional<float> basis_width) {
  const FixedBoxEdges& edges = StylePool::fixed_edges(shared);
  return edges.fixed ? edges.border : resolve(shared.border, basis_width);
}
inline Size<float> shared_padding_border_sum(const Style& shared, std::optional<float> basis_width) {
  const FixedBoxEdges& edges = StylePool::fixed_edges(shared);
  return edges.fixed ? edges.padding_border : sum(padding_and_border(shared, basis_width));
}

// The content-box size of a border-box size, never negative.
inline std::optional<float> content_box(std::optional<float> border_box, float padding_border) {
  if (!border_box) return std::nullopt;
  return std::max(*border_box - padding_border, 0.0f);
}

// A border-box size from content: limited by min and max, never below
// padding plus border.
inline float clamp_border_box(float size, std::optional<float> min, std::optional<float> max, float padding_border) {
  return std::max(clamp_size(size, min, max), padding_border);
}

// CSS Overflow 3: overflow hidden or scroll in either axis makes a scroll
// container (clip does not).
inline bool is_scroll_container(const Style& style) {
  auto scrolls = [](Overflow overflow) { return overflow == Overflow::Hidden || overflow == Overflow::Scroll; };
  return scrolls(style.overflow_x) || scrolls(style.overflow_y);
}

}  // namespace pavona::engine
