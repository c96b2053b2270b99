// The whole-number rule and the rounding pass.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/rounding/rounding.h"
#include "engine/rounding/rounding_writer.h"

namespace pavona::engine {

// std::round (halves away from zero) without the library call: below 2^23
// a float's integer part fits an int32 and its fraction comes off exactly;
// larger magnitudes, infinities and NaN have no fraction to round.
float round_length(float value) {
  const float magnitude = std::fabs(value);
  if (!(magnitude < 8388608.0f)) return value;
  float whole = static_cast<float>(static_cast<std::int32_t>(magnitude));
  // Added as 0 or 1 rather than branched on: the fraction is as good as
  // random, and a mispredicted branch costs more than the addition.
  whole += static_cast<float>(magnitude - whole >= 0.5f);
  return std::copysign(whole, value);
}

bool same_layout(const Layout& a, const Layout& b) {
  static_assert(sizeof(Layout) == sizeof(std::uint32_t) + 18 * sizeof(float), "Layout has no padding bytes");
  return std::memcmp(&a, &b, sizeof(Layout)) == 0;
}

void forget_rounding(Node& node) { RoundingWriter::set_rounded(node, false); }

void note_unrounded_change(Node& node, const Layout& before) {
  if (!same_layout(before, node.unrounded)) forget_rounding(node);
}

Layout rounded_layout(const Node& node) {
  const Layout& u = node.unrounded;
  const float cx = node.rounding_place.left();
  const float cy = node.rounding_place.top();
  const float left = round_length(cx);
  const float top = round_length(cy);
  const float right = round_length(cx + u.width);
  const float bottom = round_length(cy + u.height);
  Layout f;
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
  return f;
}

void round_subtree(NodeStore& store, NodeIndex root) {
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
    const float cx = visit.parent_x + u.x;
    const float cy = visit.parent_y + u.y;
    // The final layouts below are what this pass would make: the same
    // unrounded layouts at the same absolute edges, or at edges moved by
    // whole numbers that every sum follows, give the same numbers. (The
    // node's own location, margins and order are read from its unrounded
    // layout as they are now.)
    if (node.rounded.holds() && reuse_rounding(store, visit.node, cx, cy)) continue;
    if (visit.node == root) {
      // Rounded from here, this subtree no longer matches what its ancestors
      // last rounded. An ancestor that does not count as rounded has none
      // that does.
      for (NodeIndex a = node.parent; a != kNoNode && store[a].rounded.holds(); a = store[a].parent) {
        forget_rounding(store[a]);
      }
    }
    RoundingWriter::set_rounded(node, true);
    RoundingWriter::place(node, cx, cy);
    RoundingWriter::forget_extent(node);
    // Pushed in reverse, the children are visited in child-list order.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, cx, cy});
  }
}

}  // namespace pavona::engine
