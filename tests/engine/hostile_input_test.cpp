// Inputs that must neither crash nor hang a computation: non-finite, negative
// and huge numbers in styles, text dimensions and the available space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

Size<float> measure_text(void*, const MeasureInput& input) {
  return input.text != nullptr ? Size<float>{input.text->width, input.text->height} : Size<float>{0.0f, 0.0f};
}

constexpr Size<AvailableSpace> kWide{AvailableSpace::definite(500), AvailableSpace::max_content()};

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
