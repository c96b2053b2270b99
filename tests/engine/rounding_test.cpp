// The whole-number rule of the rounding pass: positions round on their own,
// sizes span rounded absolute edges, and a moved subtree keeps its rounded
// boxes only where rounding it afresh gives the same.
#include "engine/rounding/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/store/tree_internals.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

Size<float> measure_text(void*, const MeasureInput& input) {
  return input.text != nullptr ? Size<float>{input.text->width, input.text->height} : Size<float>{0.0f, 0.0f};
}

constexpr Size<AvailableSpace> kWide{AvailableSpace::definite(500), AvailableSpace::max_content()};

// A parent at unrounded x parent_x with children at the given unrounded x and
// width, rounded from the parent.
struct RoundingCase {
  float parent_x;
  std::vector<float> child_x;
  std::vector<float> child_width;
  std::vector<float> want_x;
  std::vector<float> want_width;
};

TEST(Rounding, PositionsRoundAloneAndSizesSpanRoundedAbsoluteEdges) {
  const RoundingCase cases[] = {
      // Abutting thirds keep abutting: widths 33, 34, 33.
      {0.0f, {0.0f, 33.333332f, 66.666664f}, {33.333332f, 33.333332f, 33.333332f}, {0, 33, 67}, {33, 34, 33}},
      // Halves away from zero.
      {0.0f, {2.5f, -2.5f}, {1.0f, 1.0f}, {3, -3}, {1, 1}},
      // A child at 10.4 in a parent at 10.4 reports 10 (its left edge rounds
      // to 21, its parent's to 10).
      {10.4f, {10.4f}, {5.0f}, {10}, {5}},
  };
  for (const RoundingCase& c : cases) {
    EngineTree tree;
    const NodeHandle root = tree.create_node(Style{}).value();
    const NodeHandle parent = tree.create_node(Style{}).value();
    ASSERT_TRUE(tree.insert_child_at(root, 0, parent).ok());
    NodeStore& store = EngineTreeInternals::store(tree);
    store[parent.index].unrounded.x = c.parent_x;
    std::vector<NodeHandle> children;
    for (std::size_t i = 0; i < c.child_x.size(); ++i) {
      const NodeHandle child = tree.create_node(Style{}).value();
      ASSERT_TRUE(tree.insert_child_at(parent, i, child).ok());
      store[child.index].unrounded.x = c.child_x[i];
      store[child.index].unrounded.width = c.child_width[i];
      children.push_back(child);
    }
    round_subtree(store, root.index);
    for (std::size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(tree.rounded_layout(children[i]).x, c.want_x[i]) << "child " << i << " in parent at " << c.parent_x;
      EXPECT_EQ(tree.rounded_layout(children[i]).width, c.want_width[i])
          << "child " << i << " in parent at " << c.parent_x;
    }
  }
}

TEST(Rounding, SlightlyNegativePositionsReportNegativeZero) {
  EngineTree tree;
  const NodeHandle root = tree.create_node(Style{}).value();
  const NodeHandle child = tree.create_node(Style{}).value();
  ASSERT_TRUE(tree.insert_child_at(root, 0, child).ok());
  EngineTreeInternals::store(tree)[child.index].unrounded.x = -0.25f;
  round_subtree(EngineTreeInternals::store(tree), root.index);
  EXPECT_EQ(tree.rounded_layout(child).x, 0.0f);
  EXPECT_TRUE(std::signbit(tree.rounded_layout(child).x));
}

TEST(Rounding, PaddingEdgesRoundAtTheirAbsolutePositions) {
  EngineTree tree;
  Style style;
  style.padding = {LengthPercentage::fixed(2.5f), LengthPercentage::fixed(2.5f), LengthPercentage::fixed(2.5f),
                   LengthPercentage::fixed(2.5f)};
  const NodeHandle leaf = tree.create_node(style).value();
  tree.set_text_dimensions(leaf, {10, 10});
  EXPECT_TRUE(tree.lay_out_subtree(leaf, kWide, measure_text, nullptr).ok());
  const Layout& l = tree.rounded_layout(leaf);
  EXPECT_EQ(l.width, 15.0f);
  EXPECT_EQ(l.height, 15.0f);
  EXPECT_EQ(l.padding.left, 3.0f);
  EXPECT_EQ(l.padding.top, 3.0f);
  EXPECT_EQ(l.padding.right, 2.0f);
  EXPECT_EQ(l.padding.bottom, 2.0f);
}

// A subtree that moves keeps its rounded boxes only where rounding it again
// gives the same ones: moved by whole numbers at origins where every float sum
// moves with it (inside a binade) and where some do not (across a power of
// two, across zero, at 2^23 and above), and by fractions, its final layouts
// are those of a pass that rounds every node afresh.
TEST(Rounding, AMovedSubtreeRoundsAsIfRoundedAfresh) {
  struct Move {
    float origin;
    float by;
    float content_width = 0.0f;  // of one node below, where not 0: a number no move keeps
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const Move moves[] = {
      {100.3f, 18.0f},
      {700000.2f, 18.0f},
      {1023.9f, 1.0f},
      {2047.7f, 18.0f},
      {-0.6f, 1.0f},
      {-700.45f, -3.0f},
      {8388607.0f, 2.0f},
      {4194303.75f, 1.0f},
      {16777215.0f, 1.0f},
      {100.3f, 0.5f},
      {131071.95f, 0.25f},
      {65535.99f, 1.0f},
      {100.3f, 18.0f, std::numeric_limits<float>::quiet_NaN()},
      {100.3f, 18.0f, kInfinity},
      {100.3f, 18.0f, -kInfinity},
      {100.3f, 18.0f, 3.0e38f},
  };
  std::uint32_t state = 12345;
  const auto random = [&](float scale) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f * scale;
  };
  for (const Move& move : moves) {
    for (int trial = 0; trial < 40; ++trial) {
      // A root holding the moved node, below it twelve nodes of random
      // fractional boxes.
      EngineTree tree;
      NodeStore& store = EngineTreeInternals::store(tree);
      const NodeHandle root = tree.create_node(Style{}).value();
      const NodeHandle moved = tree.create_node(Style{}).value();
      ASSERT_TRUE(tree.insert_child_at(root, 0, moved).ok());
      std::vector<NodeHandle> nodes{root, moved};
      for (int i = 0; i < 12; ++i) {
        const NodeHandle node = tree.create_node(Style{}).value();
        const NodeHandle parent =
            nodes[1 + static_cast<std::size_t>(random(0.999f) * static_cast<float>(nodes.size() - 1))];
        ASSERT_TRUE(tree.insert_child_at(parent, tree.child_count(parent), node).ok());
        Layout& u = store[node.index].unrounded;
        u = {0, random(3.0f), random(3.0f), random(5.0f), random(5.0f), random(6.0f), random(6.0f)};
        u.border = {random(1.0f), random(1.0f), random(1.0f), random(1.0f)};
        u.padding = {random(1.5f), random(1.5f), random(1.5f), random(1.5f)};
        nodes.push_back(node);
      }
      if (move.content_width != 0.0f) store[nodes[2 + trial % 12].index].unrounded.content_width = move.content_width;
      Layout& moved_layout = store[moved.index].unrounded;
      moved_layout.x = move.origin;
      moved_layout.y = move.origin;
      moved_layout.width = random(20.0f);
      moved_layout.height = random(20.0f);
      round_subtree(store, root.index);
      moved_layout.x = move.origin + move.by;
      moved_layout.y = move.origin - move.by;
      forget_rounding(store[root.index]);
      round_subtree(store, root.index);
      std::vector<Layout> kept;
      for (const NodeHandle node : nodes) kept.push_back(tree.rounded_layout(node));
      for (const NodeHandle node : nodes) forget_rounding(store[node.index]);
      round_subtree(store, root.index);
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Layout afresh = tree.rounded_layout(nodes[i]);
        EXPECT_EQ(std::memcmp(&kept[i], &afresh, sizeof(Layout)), 0)
            << "node " << i << " of trial " << trial << ", origin " << move.origin << " moved by " << move.by;
      }
    }
  }
}

}  // namespace
}  // namespace pavona::engine
