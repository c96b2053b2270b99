#include "engine/rounding.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pavona::engine {
namespace {

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

// std::round (halves away from zero) without the library call: below 2^23
// a float's integer part fits an int32 and its fraction comes off exactly;
// larger magnitudes, infinities and NaN have no fraction to round.
float round_length(float value) {
  const float magnitude = std::fabs(value);
  if (!(magnitude < 8388608.0f)) return value;
  float whole = static_cast<float>(static_cast<std::int32_t>(magnitude));
  if (magnitude - whole >= 0.5f) whole += 1.0f;
  return std::copysign(whole, value);
}

bool same_layout(const Layout& a, const Layout& b) {
  static_assert(sizeof(Layout) == sizeof(std::uint32_t) + 18 * sizeof(float), "Layout has no padding bytes");
  return std::memcmp(&a, &b, sizeof(Layout)) == 0;
}

void forget_rounding(NodeStore& store, NodeIndex node) {
  Node& data = store[node];
  data.rounded = false;
  for (NodeIndex child : data.children) store[child].rounded = false;
}

void round_layout(NodeStore& store, NodeIndex root) {
  struct Visit {
    NodeIndex node;
    float parent_x;  // absolute unrounded position of the parent's border box
    float parent_y;
  };
  std::vector<Visit> stack{{root, 0.0f, 0.0f}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    Node& node = store[visit.node];
    const Layout& u = node.unrounded;
    Layout& f = node.final_layout;
    const float cx = visit.parent_x + u.x;
    const float cy = visit.parent_y + u.y;
    // The final layouts below are what this pass would write: the same
    // unrounded layouts at the same absolute edges give the same numbers.
    if (node.rounded && same_bits(cx, node.rounded_left) && same_bits(cy, node.rounded_top)) continue;
    if (visit.node == root) {
      // Rounded from here, this subtree no longer matches what its ancestors
      // last rounded. An ancestor that does not count as rounded has none
      // that does.
      for (NodeIndex a = node.parent; a != kNoNode && store[a].rounded; a = store[a].parent) store[a].rounded = false;
    }
    const float left = round_length(cx);
    const float top = round_length(cy);
    const float right = round_length(cx + u.width);
    const float bottom = round_length(cy + u.height);

    f.order = u.order;
    f.x = round_length(u.x);
    f.y = round_length(u.y);
    f.width = right - left;
    f.height = bottom - top;
    f.content_width = round_length(cx + u.content_width) - left;
    f.content_height = round_length(cy + u.content_height) - top;
    f.border = {round_length(cx + u.border.left) - left, right - round_length(cx + u.width - u.border.right),
                round_length(cy + u.border.top) - top, bottom - round_length(cy + u.height - u.border.bottom)};
    f.padding = {round_length(cx + u.padding.left) - left, right - round_length(cx + u.width - u.padding.right),
                 round_length(cy + u.padding.top) - top, bottom - round_length(cy + u.height - u.padding.bottom)};
    f.margin = u.margin;
    node.rounded = true;
    node.rounded_left = cx;
    node.rounded_top = cy;

    // Children are pushed in reverse so they are visited in child-list order.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, cx, cy});
  }
}

}  // namespace pavona::engine
