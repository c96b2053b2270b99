// A root that is a leaf or hidden: what the root step reports for it.
#include <gtest/gtest.h>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

Size<float> measure_text(void*, const MeasureInput& input) {
  return input.text != nullptr ? Size<float>{input.text->width, input.text->height} : Size<float>{0.0f, 0.0f};
}

constexpr Size<AvailableSpace> kWide{AvailableSpace::definite(500), AvailableSpace::max_content()};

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

}  // namespace
}  // namespace pavona::engine
