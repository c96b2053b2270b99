#include "engine/rounding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace pavona::engine {
namespace {

bool same_bits(float a, float b) {
  return __builtin_bit_cast(std::uint32_t, a) == __builtin_bit_cast(std::uint32_t, b);
}

}  // namespace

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

void forget_rounding(NodeStore& store, NodeIndex node) { store[node].rounded = false; }

namespace {

// The float next to f towards -infinity (down) or +infinity, for an f that
// is not NaN and not already the infinity it moves to: the bit patterns of
// floats of one sign count up with their magnitude. (std::nextafter, without
// the library call.)
float next_float(float f, bool down) {
  if (f == 0.0f) return down ? -std::numeric_limits<float>::denorm_min() : std::numeric_limits<float>::denorm_min();
  const std::uint32_t bits = __builtin_bit_cast(std::uint32_t, f);
  const bool away_from_zero = down == std::signbit(f);
  return __builtin_bit_cast(float, away_from_zero ? bits + 1 : bits - 1);
}

// The float at or below, and at or above, a double.
float float_below(double value) {
  const float f = static_cast<float>(value);
  return static_cast<double>(f) > value ? next_float(f, true) : f;
}
float float_above(double value) {
  const float f = static_cast<float>(value);
  return static_cast<double>(f) < value ? next_float(f, false) : f;
}

// Whether float sums whose results lie in [low, high] give results moved by
// exactly `shift`, a whole number, when the absolute position in each of them
// moves by it: when every result on both sides of the move lies inside one
// binade below 2^23, strictly above its lower end, all of them round on one
// grid whose spacing divides 2, and a whole-number move maps that grid onto
// itself, ties to even included.
bool shift_keeps_sums(double low, double high, double shift) {
  double lowest = std::min(low, low + shift);
  double highest = std::max(high, high + shift);
  if (!(lowest <= highest)) return false;  // NaN
  if (highest < 0) {
    const double negated = -lowest;
    lowest = -highest;
    highest = negated;
  }
  if (!(lowest > 0 && highest < 8388608.0)) return false;
  int exponent = 0;
  std::frexp(highest, &exponent);  // highest in [2^(exponent - 1), 2^exponent)
  return lowest > std::ldexp(1.0, exponent - 1);
}

// Whether the subtree rounded with the node's edges at rounded_left,
// rounded_top rounds to the same final layouts with them at left, top; if
// so, the node's remembered edges move there.
bool reuse_rounding(Node& node, float left, float top) {
  const bool same_left = same_bits(left, node.rounded_left);
  const bool same_top = same_bits(top, node.rounded_top);
  if (same_left && same_top) return true;
  const RoundingExtent& e = node.rounded_extent;
  const auto axis = [](bool same, float now, float before, float low, float high) {
    if (same) return true;
    const double shift = static_cast<double>(now) - before;
    return shift != 0 && std::floor(shift) == shift && shift_keeps_sums(before + low, before + high, shift);
  };
  if (!axis(same_left, left, node.rounded_left, e.left, e.right) ||
      !axis(same_top, top, node.rounded_top, e.top, e.bottom)) {
    return false;
  }
  node.rounded_left = left;
  node.rounded_top = top;
  return true;
}

// A NaN makes itself a bound, which no move then keeps.
template <typename T>
void widen(T& low, T& high, T value) {
  if (!(value >= low)) low = value;
  if (!(value <= high)) high = value;
}

// Widens low, high to a node's own positions, floats, which compare as their
// doubles do. Where they and the bounds are finite (their sum is), no NaN
// makes the order matter and min and max give what widening one value after
// another gives.
void bound(const float (&values)[6], float& low, float& high) {
  float sum = low + high;
  for (const float value : values) sum += value;
  if (sum - sum == 0.0f) {
    for (const float value : values) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
    return;
  }
  for (const float value : values) widen(low, high, value);
}

// The bounds of the absolute positions that rounding the node added up and
// of its children's extents, as offsets from the node's edges.
void measure_extent(NodeStore& store, Node& node) {
  const Layout& u = node.unrounded;
  const float cx = node.rounded_left;
  const float cy = node.rounded_top;
  const float xs[] = {cx + u.width,        cx + u.content_width,          cx + u.border.left,
                      cx + u.padding.left, cx + u.width - u.border.right, cx + u.width - u.padding.right};
  const float ys[] = {cy + u.height,      cy + u.content_height,           cy + u.border.top,
                      cy + u.padding.top, cy + u.height - u.border.bottom, cy + u.height - u.padding.bottom};
  float own_left = cx;
  float own_right = cx;
  float own_top = cy;
  float own_bottom = cy;
  bound(xs, own_left, own_right);
  bound(ys, own_top, own_bottom);
  double left = own_left;
  double right = own_right;
  double top = own_top;
  double bottom = own_bottom;
  for (const NodeIndex child : node.children) {
    const Node& c = store[child];
    widen(left, right, static_cast<double>(c.rounded_left) + static_cast<double>(c.rounded_extent.left));
    widen(left, right, static_cast<double>(c.rounded_left) + static_cast<double>(c.rounded_extent.right));
    widen(top, bottom, static_cast<double>(c.rounded_top) + static_cast<double>(c.rounded_extent.top));
    widen(top, bottom, static_cast<double>(c.rounded_top) + static_cast<double>(c.rounded_extent.bottom));
  }
  node.rounded_extent = {float_below(left - cx), float_above(right - cx), float_below(top - cy),
                         float_above(bottom - cy)};
}

}  // namespace

Layout final_layout(const Node& node) {
  const Layout& u = node.unrounded;
  const float cx = node.rounded_left;
  const float cy = node.rounded_top;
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

void round_layout(NodeStore& store, NodeIndex root) {
  struct Visit {
    NodeIndex node;
    float parent_x;  // absolute unrounded position of the parent's border box
    float parent_y;
    bool leaving;  // the subtree is rounded: measure its extent
  };
  std::vector<Visit> stack{{root, 0.0f, 0.0f, false}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    Node& node = store[visit.node];
    if (visit.leaving) {
      measure_extent(store, node);
      continue;
    }
    const Layout& u = node.unrounded;
    const float cx = visit.parent_x + u.x;
    const float cy = visit.parent_y + u.y;
    // The final layouts below are what this pass would make: the same
    // unrounded layouts at the same absolute edges, or at edges moved by
    // whole numbers that every sum follows, give the same numbers. (The
    // node's own location, margins and order are read from its unrounded
    // layout as they are now.)
    if (node.rounded && reuse_rounding(node, cx, cy)) continue;
    if (visit.node == root) {
      // Rounded from here, this subtree no longer matches what its ancestors
      // last rounded. An ancestor that does not count as rounded has none
      // that does.
      for (NodeIndex a = node.parent; a != kNoNode && store[a].rounded; a = store[a].parent) store[a].rounded = false;
    }
    node.rounded = true;
    node.rounded_left = cx;
    node.rounded_top = cy;
    if (node.children.empty()) {
      measure_extent(store, node);
      continue;
    }

    // The node comes back after its children, which are pushed in reverse so
    // they are visited in child-list order.
    stack.push_back({visit.node, 0.0f, 0.0f, true});
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, cx, cy, false});
  }
}

}  // namespace pavona::engine
