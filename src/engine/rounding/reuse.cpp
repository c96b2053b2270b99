// The reuse of earlier rounded boxes: when a relayout moved a subtree by
// whole numbers, or not at all, its final layouts are those rounding made
// before, and the pass need not visit it again. The proof of "every sum moves
// with it exactly" is shift_keeps_sums.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/rounding/rounding_writer.h"

namespace pavona::engine {
namespace {

bool same_bits(float a, float b) {
  return __builtin_bit_cast(std::uint32_t, a) == __builtin_bit_cast(std::uint32_t, b);
}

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

}  // namespace

bool reuse_rounding(NodeStore& store, NodeIndex index, float left, float top) {
  Node& node = store[index];
  const bool same_left = same_bits(left, node.rounding_place.left());
  const bool same_top = same_bits(top, node.rounding_place.top());
  if (same_left && same_top) return true;
  measure_extents(store, index);
  const RoundingExtent& e = node.rounding_place.extent();
  const auto axis = [](bool same, float now, float before, float low, float high) {
    if (same) return true;
    const double shift = static_cast<double>(now) - before;
    return shift != 0 && std::floor(shift) == shift && shift_keeps_sums(before + low, before + high, shift);
  };
  if (!axis(same_left, left, node.rounding_place.left(), e.left, e.right) ||
      !axis(same_top, top, node.rounding_place.top(), e.top, e.bottom)) {
    return false;
  }
  RoundingWriter::place(node, left, top);
  return true;
}

namespace {

void measure_extent(NodeStore& store, Node& node) {
  const Layout& u = node.unrounded;
  const float cx = node.rounding_place.left();
  const float cy = node.rounding_place.top();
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
    widen(left, right,
          static_cast<double>(c.rounding_place.left()) + static_cast<double>(c.rounding_place.extent().left));
    widen(left, right,
          static_cast<double>(c.rounding_place.left()) + static_cast<double>(c.rounding_place.extent().right));
    widen(top, bottom,
          static_cast<double>(c.rounding_place.top()) + static_cast<double>(c.rounding_place.extent().top));
    widen(top, bottom,
          static_cast<double>(c.rounding_place.top()) + static_cast<double>(c.rounding_place.extent().bottom));
  }
  RoundingWriter::set_extent(
      node, {float_below(left - cx), float_above(right - cx), float_below(top - cy), float_above(bottom - cy)});
}

}  // namespace

void measure_extents(NodeStore& store, NodeIndex index) {
  if (store[index].rounded.extent_measured()) return;
  // Children before their parent, whose extent holds theirs.
  struct Visit {
    NodeIndex node;
    bool leaving;
  };
  std::vector<Visit> stack{{index, false}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    Node& node = store[visit.node];
    if (visit.leaving) {
      measure_extent(store, node);
      continue;
    }
    stack.push_back({visit.node, true});
    for (const NodeIndex child : node.children) {
      if (!store[child].rounded.extent_measured()) stack.push_back({child, false});
    }
  }
}

}  // namespace pavona::engine
