// The whole-number rule of the rounding pass, leaf and hidden layout at the
// root, and inputs that must neither crash nor hang a computation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/algorithm/fit.h"
#include "engine/rounding/rounding.h"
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

// A leaf root is its measured size plus padding and border, whatever space
// it is given; without text dimensions it is its padding and border alone.
TEST(LeafRoot, IsItsContentPlusPaddingAndBorder) {
  struct Case {
    bool has_text;
    float padding;
    Size<AvailableSpace> space;
    float want_width, want_height;
  };
  const Case cases[] = {
      {true, 0, kWide, 40, 12},
      {true, 2, kWide, 44, 16},
      {true, 0, {AvailableSpace::definite(10), AvailableSpace::definite(5)}, 40, 12},
      {false, 0, {AvailableSpace::definite(300), AvailableSpace::definite(200)}, 0, 0},
      {false, 3, {AvailableSpace::definite(300), AvailableSpace::definite(200)}, 6, 6},
  };
  for (const Case& c : cases) {
    EngineTree tree;
    Style style;
    style.padding = {LengthPercentage::fixed(c.padding), LengthPercentage::fixed(c.padding),
                     LengthPercentage::fixed(c.padding), LengthPercentage::fixed(c.padding)};
    const NodeHandle leaf = tree.create_node(style).value();
    if (c.has_text) tree.set_text_dimensions(leaf, {40, 12});
    EXPECT_TRUE(tree.lay_out_subtree(leaf, c.space, measure_text, nullptr).ok());
    EXPECT_EQ(tree.rounded_layout(leaf).width, c.want_width);
    EXPECT_EQ(tree.rounded_layout(leaf).height, c.want_height);
  }
}

TEST(HiddenRoot, ReportsNoSizeAndZeroesItsSubtree) {
  EngineTree tree;
  Style hidden;
  hidden.display = Display::None;
  hidden.padding = {LengthPercentage::fixed(4), LengthPercentage::fixed(4), LengthPercentage::fixed(4),
                    LengthPercentage::fixed(4)};
  const NodeHandle root = tree.create_node(hidden).value();
  const NodeHandle child = tree.create_node(Style{}).value();
  const NodeHandle grandchild = tree.create_node(Style{}).value();
  tree.set_text_dimensions(grandchild, {30, 10});
  ASSERT_TRUE(tree.insert_child_at(root, 0, child).ok());
  ASSERT_TRUE(tree.insert_child_at(child, 0, grandchild).ok());

  // First visible, so that the hidden layout has boxes to clear.
  Style visible = hidden;
  visible.display = Display::Flex;
  tree.set_style(root, visible);
  EXPECT_TRUE(tree.lay_out_subtree(root, kWide, measure_text, nullptr).ok());
  ASSERT_EQ(tree.rounded_layout(grandchild).width, 30.0f);

  tree.set_style(root, hidden);
  EXPECT_TRUE(tree.lay_out_subtree(root, kWide, measure_text, nullptr).ok());
  EXPECT_EQ(tree.rounded_layout(root).width, 0.0f);
  EXPECT_EQ(tree.rounded_layout(root).height, 0.0f);
  EXPECT_EQ(tree.rounded_layout(root).padding.left, 4.0f);
  EXPECT_EQ(tree.rounded_layout(child), Layout{});
  EXPECT_EQ(tree.rounded_layout(grandchild), Layout{});
}

// Hostile numbers in styles, text dimensions and the available space: every
// computation must end, and a repeated one must give the same bits.
TEST(HostileInput, NonFiniteNegativeAndHugeNumbersFinish) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, -1e30f, 1e30f, -5.0f, 0.0f, 3.0f};
  for (float v : values) {
    for (const FlexWrap wrap : {FlexWrap::NoWrap, FlexWrap::Wrap}) {
      for (const FlexDirection direction : {FlexDirection::Row, FlexDirection::Column}) {
        EngineTree tree;
        Style container;
        container.flex_wrap = wrap;
        container.flex_direction = direction;
        container.gap = {LengthPercentage::fixed(v), LengthPercentage::fixed(v)};
        container.align_items = AlignItems::Baseline;
        container.justify_content = JustifyContent::SpaceEvenly;
        const NodeHandle root = tree.create_node(container).value();
        for (int i = 0; i < 4; ++i) {
          Style item;
          item.flex_grow = i == 0 ? v : 1.0f;
          item.flex_shrink = i == 1 ? v : 1.0f;
          item.flex_basis = i == 2 ? Length::fixed(v) : Length::percent(v);
          item.size.width = Length::fixed(v);
          item.min_size.height = Length::fixed(v);
          item.max_size.width = Length::percent(v);
          item.margin.left = Length::fixed(v);
          item.padding.top = LengthPercentage::fixed(v);
          item.position = i == 3 ? Position::Absolute : Position::Relative;
          const NodeHandle child = tree.create_node(item).value();
          tree.set_text_dimensions(child, {v, v});
          ASSERT_TRUE(tree.insert_child_at(root, tree.child_count(root), child).ok());
        }
        const Size<AvailableSpace> space{AvailableSpace::definite(v), AvailableSpace::definite(v)};
        EXPECT_TRUE(tree.lay_out_subtree(root, space, measure_text, nullptr).ok());
        const Layout first = tree.rounded_layout(tree.child_at(root, 0));
        tree.mark_dirty(tree.child_at(root, 3));
        EXPECT_TRUE(tree.lay_out_subtree(root, space, measure_text, nullptr).ok());
        const Layout again = tree.rounded_layout(tree.child_at(root, 0));
        EXPECT_EQ(std::memcmp(&first, &again, sizeof(Layout)), 0);
      }
    }
  }
}

// "Does it fit": sizes within float error of the limit fit; infinities and
// NaN compare as plain numbers.
TEST(Fit, ExceedsOnlyBeyondFloatError) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float fifths = 0.0f;
  for (int i = 0; i < 5; ++i) fifths += 0.2f * 99.0f;
  struct Case {
    float size, limit;
    bool exceeds;
  };
  const Case cases[] = {
      {fifths, 99.0f, false},      {99.01f, 99.0f, true}, {0.0f, 0.0f, false}, {1e-6f, 0.0f, true},
      {10000.05f, 10000.0f, true}, {inf, 99.0f, true},    {99.0f, inf, false}, {inf, inf, false},
      {99.0f, -inf, true},         {nan, 99.0f, false},   {99.0f, nan, false}, {-5.0f, -5.000001f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(exceeds(c.size, c.limit), c.exceeds) << c.size << " against " << c.limit;
}

// CSS has no negative padding, border width or gap: a negative one is used
// (and reported) as 0 while the style keeps it; NaN and the infinities pass
// through as for every other length.
TEST(HostileInput, NegativePaddingBorderAndGapAreUsedAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float given;
    float used;
  };
  const Case cases[] = {{-5.0f, 0.0f}, {-0.25f, 0.0f}, {-1e30f, 0.0f}, {3.0f, 3.0f},
                        {nan, nan},    {inf, inf},     {-inf, -inf}};
  const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (const Case& c : cases) {
    EngineTree tree;
    Style container;
    container.gap = {LengthPercentage::fixed(c.given), LengthPercentage::fixed(c.given)};
    const NodeHandle root = tree.create_node(container).value();
    Style item;
    item.padding.left = LengthPercentage::fixed(c.given);
    item.border.top = LengthPercentage::fixed(c.given);
    NodeHandle items[2];
    for (NodeHandle& id : items) {
      id = tree.create_node(item).value();
      tree.set_text_dimensions(id, {20.0f, 10.0f});
      ASSERT_TRUE(tree.insert_child_at(root, tree.child_count(root), id).ok());
    }
    EXPECT_TRUE(tree.lay_out_subtree(root, kWide, measure_text, nullptr).ok());
    const Layout& first = tree.unrounded_layout(items[0]);
    EXPECT_TRUE(same(first.padding.left, c.used)) << c.given << ": padding " << first.padding.left;
    EXPECT_TRUE(same(first.border.top, c.used)) << c.given << ": border " << first.border.top;
    EXPECT_TRUE(same(tree.style(items[0]).padding.left.value, c.given)) << c.given << ": the style keeps it";
    EXPECT_TRUE(same(tree.style(root).gap.width.value, c.given));
    if (c.used == 0.0f) {
      // The text keeps its width and the second item starts where the first ends.
      EXPECT_EQ(first.width, 20.0f) << c.given;
      EXPECT_EQ(tree.unrounded_layout(items[1]).x, 20.0f) << c.given;
    }
  }
}

}  // namespace
}  // namespace pavona::engine
