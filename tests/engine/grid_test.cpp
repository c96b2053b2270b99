// Grid containers with implicit tracks: placement, track sizing, alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

// The fixture builds small trees in tree_, lays them out from a root and compares the resulting
// boxes with sizes worked out by hand. Text leaves report their stored dimensions whatever space
// they are offered, so their min-content and max-content widths are equal and the expected numbers
// stay simple. Children are created before the grid that takes them, and boxes may be read only
// after compute. Tests that loop over cases replace tree_ each time, so no handle may be kept from
// one case to the next.
Size<float> measure_text(void*, const MeasureInput& input) {
  if (input.text == nullptr) return {0.0f, 0.0f};
  return {input.text->width, input.text->height};
}

Style grid_style() {
  Style style;
  style.display = Display::Grid;
  return style;
}

// Compared exactly, member by member, which suits rounded layouts; tests that expect fractions
// read the unrounded layout with a tolerance instead.
struct Box {
  float x, y, width, height;
  friend bool operator==(const Box&, const Box&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Box.
// Without it a failure would print raw bytes.
void PrintTo(const Box& box, std::ostream* os) {
  *os << "{" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << "}";
}

class GridTest : public ::testing::Test {
 protected:
  NodeHandle node(const Style& style) { return tree_.create_node(style).value(); }
  NodeHandle text(float width, float height, Style style = {}) {
    const NodeHandle id = node(style);
    tree_.set_text_dimensions(id, {width, height});
    return id;
  }
  // Inserts the children in the order given, which decides the rows they take.
  NodeHandle grid(const Style& style, const std::vector<NodeHandle>& children) {
    const NodeHandle id = node(style);
    for (std::size_t i = 0; i < children.size(); ++i) EXPECT_TRUE(tree_.insert_child_at(id, i, children[i]).ok());
    return id;
  }
  // Without a height the block axis is offered max-content space, so rows have no definite height
  // to fill unless the style supplies one.
  void compute(NodeHandle root, float width, std::optional<float> height = std::nullopt) {
    EXPECT_TRUE(tree_
                    .lay_out_subtree(root,
                                     {AvailableSpace::definite(width),
                                      height ? AvailableSpace::definite(*height) : AvailableSpace::max_content()},
                                     measure_text, nullptr)
                    .ok());
  }
  Box box(NodeHandle id) const {
    const Layout& layout = tree_.rounded_layout(id);
    return {layout.x, layout.y, layout.width, layout.height};
  }

  EngineTree tree_;
};

// Row flow with no explicit columns: one column, one row per item; the
// column is as wide as the widest item and every item stretches across it.
TEST_F(GridTest, ItemsTakeSuccessiveRowsOfOneColumn) {
  const NodeHandle a = text(40, 10);
  const NodeHandle b = text(60, 20);
  const NodeHandle c = text(30, 10);
  const NodeHandle root = grid(grid_style(), {a, b, c});
  compute(root, 200);
  EXPECT_EQ(box(root), (Box{0, 0, 60, 40})) << "an auto-width root is sized to fit its content";
  EXPECT_EQ(box(a), (Box{0, 0, 60, 10}));
  EXPECT_EQ(box(b), (Box{0, 10, 60, 20}));
  EXPECT_EQ(box(c), (Box{0, 30, 60, 10}));
}

// The width inside the padding is 100 - 3 - 3 = 94. The height is 2 + 10 + 5 + 10 + 2 = 29 and the
// second item starts at 2 + 10 + 5 = 17, so the hidden child adds neither a row nor a second gap.
TEST_F(GridTest, HiddenChildrenTakeNoTrackAndGapsSeparateRows) {
  Style style = grid_style();
  style.size.width = Length::fixed(100);
  style.gap.height = LengthPercentage::fixed(5);
  style.padding = {LengthPercentage::fixed(3), LengthPercentage::fixed(3), LengthPercentage::fixed(2),
                   LengthPercentage::fixed(2)};
  Style hidden;
  hidden.display = Display::None;
  const NodeHandle a = text(40, 10);
  const NodeHandle gone = text(50, 50, hidden);
  const NodeHandle b = text(40, 10);
  const NodeHandle root = grid(style, {a, gone, b});
  compute(root, 500);
  EXPECT_EQ(box(root), (Box{0, 0, 100, 29}));
  EXPECT_EQ(box(a), (Box{3, 2, 94, 10}));
  EXPECT_EQ(box(gone), (Box{0, 0, 0, 0}));
  EXPECT_EQ(box(b), (Box{3, 17, 94, 10}));
}

// align-content over rows in a container taller than its grid.
TEST_F(GridTest, AlignContentDistributesRows) {
  struct Case {
    std::optional<AlignContent> align_content;
    float first_y, second_y, height;
  };
  // Two rows of 10 in 100 leave 80 free. Stretch adds 40 to each row; space-between puts all 80
  // between them, so the second starts at 90; space-around has 20 at each end and 40 between,
  // giving 20 and 70; space-evenly makes three gaps of 80 / 3, giving about 26.67 and 63.33.
  const Case cases[] = {
      {std::nullopt, 0, 50, 50},  // normal stretches the auto rows
      {AlignContent::Stretch, 0, 50, 50},
      {AlignContent::FlexStart, 0, 10, 10},
      {AlignContent::FlexEnd, 80, 90, 10},
      {AlignContent::Center, 40, 50, 10},
      {AlignContent::SpaceBetween, 0, 90, 10},
      {AlignContent::SpaceAround, 20, 70, 10},
      {AlignContent::SpaceEvenly, 26.666666f, 63.333332f, 10},
  };
  for (const Case& c : cases) {
    tree_ = EngineTree{};
    Style style = grid_style();
    style.size.height = Length::fixed(100);
    style.align_content = c.align_content;
    const NodeHandle a = text(20, 10);
    const NodeHandle b = text(20, 10);
    const NodeHandle root = grid(style, {a, b});
    compute(root, 100);
    // Unrounded, because rounding would turn the 26.67 of space-evenly into a whole number.
    const Layout& first = tree_.unrounded_layout(a);
    const Layout& second = tree_.unrounded_layout(b);
    // An unset value is traced as Stretch, so the first two cases show the same number in a
    // failure.
    SCOPED_TRACE(static_cast<int>(c.align_content.value_or(AlignContent::Stretch)));
    EXPECT_FLOAT_EQ(first.y, c.first_y);
    EXPECT_FLOAT_EQ(second.y, c.second_y);
    EXPECT_FLOAT_EQ(first.height, c.height);
  }
}

TEST_F(GridTest, AlignSelfPlacesAnItemInItsStretchedRow) {
  struct Case {
    std::optional<AlignItems> align_items;
    std::optional<AlignItems> align_self;
    float y, height;
  };
  // The only row is stretched to 100 and the text is 10 tall: centred it starts at (100 - 10) / 2
  // = 45, at the end at 90. The third case shows align_self winning over align_items, and the last
  // that a lone baseline item sits at the start of its row.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, 100},
      {AlignItems::Center, std::nullopt, 45, 10},
      {AlignItems::Center, AlignItems::FlexEnd, 90, 10},
      {std::nullopt, AlignItems::FlexStart, 0, 10},
      {std::nullopt, AlignItems::Baseline, 0, 10},
  };
  for (const Case& c : cases) {
    tree_ = EngineTree{};
    Style style = grid_style();
    style.size = {Length::fixed(100), Length::fixed(100)};
    style.align_items = c.align_items;
    Style item;
    item.align_self = c.align_self;
    const NodeHandle a = text(20, 10, item);
    const NodeHandle root = grid(style, {a});
    compute(root, 100);
    // The width is 100 in every case, as these properties act on the block axis only.
    EXPECT_EQ(box(a), (Box{0, c.y, 100, c.height}));
  }
}

// CSS Grid 6.6: an auto track is at least as wide as its item's min-content
// width, unless the item is a scroll container or has a min-width.
TEST_F(GridTest, AutomaticMinimumSizeOfItems) {
  struct Case {
    Overflow overflow;
    std::optional<float> min_width;
    float column;
  };
  // The text is 100 wide in a grid of 50. A visible item pushes the column out to 100, a scroll
  // container lets it stay at 50, and an explicit minimum of 70 replaces the automatic one,
  // whatever the overflow.
  const Case cases[] = {
      {Overflow::Visible, std::nullopt, 100},
      {Overflow::Hidden, std::nullopt, 50},
      {Overflow::Scroll, std::nullopt, 50},
      {Overflow::Visible, 70, 70},
      {Overflow::Hidden, 70, 70},
  };
  for (const Case& c : cases) {
    tree_ = EngineTree{};
    Style style = grid_style();
    style.size.width = Length::fixed(50);
    Style item;
    item.overflow_x = item.overflow_y = c.overflow;
    if (c.min_width) item.min_size.width = Length::fixed(*c.min_width);
    const NodeHandle a = text(100, 10, item);
    const NodeHandle root = grid(style, {a});
    compute(root, 500);
    // The item stretches across its column, so its width shows the column's width. The root keeps
    // its fixed 50 even where the column overflows it.
    EXPECT_EQ(box(a).width, c.column);
    EXPECT_EQ(box(root).width, 50);
  }
}

TEST_F(GridTest, MarginsAndAutoMarginsInTheGridArea) {
  Style style = grid_style();
  style.size = {Length::fixed(100), Length::fixed(60)};
  Style right;
  right.size.width = Length::fixed(20);
  // One auto margin takes all the free width: 100 - 20 = 80 ends up on the left.
  right.margin.left = Length::auto_();
  Style centred;
  centred.margin = {Length::auto_(), Length::auto_(), Length::auto_(), Length::auto_()};
  Style inset;
  // The order is left, right, top, bottom. The item is therefore 100 - 5 - 10 = 85 wide, and its
  // row needs 2 + 10 + 3 = 15 before stretching.
  inset.margin = {Length::fixed(5), Length::fixed(10), Length::fixed(2), Length::fixed(3)};
  const NodeHandle a = text(10, 10, right);
  const NodeHandle b = text(10, 10, centred);
  const NodeHandle c = text(10, 10, inset);
  const NodeHandle root = grid(style, {a, b, c});
  compute(root, 500);
  // Rows: 10 + 10 + 15 = 35, stretched by 25 / 3 each.
  const float stretch = 25.0f / 3.0f;
  EXPECT_FLOAT_EQ(tree_.unrounded_layout(a).x, 80);
  EXPECT_FLOAT_EQ(tree_.unrounded_layout(b).x, 45);
  // The second row starts at 10 + stretch and is itself 10 + stretch tall. Its item stays 10 tall,
  // so the auto margins split the remaining stretch in half.
  EXPECT_FLOAT_EQ(tree_.unrounded_layout(b).y, 10 + stretch + stretch / 2);
  EXPECT_FLOAT_EQ(tree_.unrounded_layout(c).x, 5);
  EXPECT_FLOAT_EQ(tree_.unrounded_layout(c).width, 85);
  EXPECT_FLOAT_EQ(tree_.unrounded_layout(c).height, 10 + stretch);
}

TEST_F(GridTest, PercentageSizesResolveAgainstTheGridArea) {
  Style style = grid_style();
  style.size = {Length::fixed(200), Length::fixed(100)};
  Style half;
  half.size = {Length::percent(0.5f), Length::percent(0.5f)};
  const NodeHandle a = text(10, 10, half);
  const NodeHandle root = grid(style, {a});
  compute(root, 500);
  // The height of 50 is half of the row once stretched to 100, not half of the text's 10.
  EXPECT_EQ(box(a), (Box{0, 0, 100, 50}));
}

// The rows need 10 + 20 = 30, so the minimum leaves 70 to share. Each row grows by 35, to 45 and
// 55: equal additions, not equal sizes.
TEST_F(GridTest, MinHeightStretchesAutoRowsOfAnAutoHeightGrid) {
  Style style = grid_style();
  style.min_size.height = Length::fixed(100);
  const NodeHandle a = text(10, 10);
  const NodeHandle b = text(10, 20);
  const NodeHandle root = grid(style, {a, b});
  compute(root, 500);
  EXPECT_EQ(box(root), (Box{0, 0, 10, 100}));
  EXPECT_EQ(box(a), (Box{0, 0, 10, 45}));
  EXPECT_EQ(box(b), (Box{0, 45, 10, 55}));
}

// The inner grid is as wide as its widest text plus its padding, 50 + 4 = 54. That sets the outer
// column, and the sibling stretches from 20 to 54.
TEST_F(GridTest, NestedGridContributesItsIntrinsicWidth) {
  Style padded = grid_style();
  padded.padding.left = LengthPercentage::fixed(4);
  const NodeHandle inner_a = text(30, 10);
  const NodeHandle inner_b = text(50, 10);
  const NodeHandle inner = grid(padded, {inner_a, inner_b});
  const NodeHandle sibling = text(20, 5);
  const NodeHandle root = grid(grid_style(), {inner, sibling});
  compute(root, 500);
  EXPECT_EQ(box(root), (Box{0, 0, 54, 25}));
  EXPECT_EQ(box(inner), (Box{0, 0, 54, 20}));
  EXPECT_EQ(box(inner_b), (Box{4, 10, 50, 10}));
  EXPECT_EQ(box(sibling), (Box{0, 20, 54, 5}));
}

TEST_F(GridTest, EmptyGridIsItsPaddingAndBorder) {
  Style style = grid_style();
  style.padding.top = LengthPercentage::fixed(7);
  style.border.left = LengthPercentage::fixed(3);
  Style hidden;
  hidden.display = Display::None;
  // The hidden child makes no track, so a grid with only hidden children is sized like an empty
  // one.
  const NodeHandle root = grid(style, {text(10, 10, hidden)});
  compute(root, 500);
  EXPECT_EQ(box(root), (Box{0, 0, 3, 7}));
}

TEST_F(GridTest, CachedRelayoutMatchesAFreshOne) {
  Style style = grid_style();
  style.gap.height = LengthPercentage::fixed(3);
  std::vector<NodeHandle> items;
  // The heights 5.5, 6.5, 7.5 and so on, with gaps of 3, put rows at 0, 8.5, 18, 28.5 and 40, so
  // rounding has real work to do.
  for (int i = 0; i < 5; ++i) items.push_back(text(10.0f + 7.3f * i, 5.5f + i));
  const NodeHandle root = grid(style, items);
  compute(root, 300);
  std::vector<Layout> first;
  for (NodeHandle id : items) first.push_back(tree_.rounded_layout(id));
  compute(root, 300);
  // Nothing about this item changes, so its new result must fit between the unchanged neighbours
  // exactly as before.
  tree_.mark_dirty(items[2]);
  compute(root, 300);
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(tree_.rounded_layout(items[i]), first[i]);
}

// Hostile numbers neither crash nor hang the grid algorithm, and leave the
// tree consistent: laying the same tree out again from scratch, or building
// it afresh, gives the very same boxes (bit for bit, NaN included). Where
// only finite numbers of moderate size went in, every box is whole numbers
// as rounding promises; NaN and infinities may pass through to the boxes.
TEST_F(GridTest, HostileNumbersLeaveConsistentBoxes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    bool whole_numbers;  // every box of the result is whole numbers
  };
  // 3e38 is finite but close to the largest float, about 3.4e38, so adding two of them gives
  // infinity; it cannot promise whole numbers.
  const Case cases[] = {{nan, false}, {inf, false}, {-inf, false}, {-50.0f, true}, {0.0f, true}, {3e38f, false}};
  // Puts the one value into sizes, limits, gaps, padding, margins and text at once, and into a
  // nested grid. Calling it twice with the same value gives two trees of the same shape.
  auto build = [&](float v) {
    Style style = grid_style();
    style.size = {Length::fixed(v), Length::auto_()};
    style.min_size.height = Length::fixed(v);
    style.max_size.width = Length::fixed(v);
    style.gap = {LengthPercentage::fixed(v), LengthPercentage::fixed(v)};
    style.padding.left = LengthPercentage::fixed(v);
    style.align_content = AlignContent::SpaceEvenly;
    Style item;
    item.size.height = Length::fixed(v);
    item.margin.top = Length::fixed(v);
    item.min_size.width = Length::fixed(v);
    item.overflow_x = item.overflow_y = Overflow::Hidden;
    return grid(style, {text(v, v, item), text(10, v), grid(grid_style(), {text(v, 1)})});
  };
  auto subtree = [&](NodeHandle root) {
    std::vector<NodeHandle> nodes{root};
    // Walks breadth first by index, because the push_back inside grows the vector being walked and
    // would invalidate iterators. Equal trees list their nodes in the same order, so their boxes
    // can be compared position by position.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      for (std::size_t k = 0; k < tree_.child_count(nodes[i]); ++k) nodes.push_back(tree_.child_at(nodes[i], k));
    }
    return nodes;
  };
  auto boxes = [&](NodeHandle root) {
    std::vector<Layout> layouts;
    for (NodeHandle n : subtree(root)) layouts.push_back(tree_.rounded_layout(n));
    return layouts;
  };
  // Comparing bytes lets a NaN match the same NaN, which == never does, and tells 0 from -0. The
  // sizes are compared first so that memcmp does not read past the shorter vector.
  auto same_bits = [](const std::vector<Layout>& a, const std::vector<Layout>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Layout)) == 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The height offered is the hostile value both times; the width is tried hostile and ordinary.
    for (const float width : {c.value, 100.0f}) {
      tree_ = EngineTree{};
      const NodeHandle root = build(c.value);
      compute(root, width, c.value);
      const std::vector<Layout> first = boxes(root);
      // Every node is marked, not just the root, so that no part of the second run rests on a
      // result of the first.
      for (NodeHandle n : subtree(root)) tree_.mark_dirty(n);
      compute(root, width, c.value);
      EXPECT_TRUE(same_bits(boxes(root), first)) << "laid out again from scratch";
      // The copy is a separate root in the same tree_, so it also shows that the nodes already
      // there do not influence it.
      const NodeHandle copy = build(c.value);
      compute(copy, width, c.value);
      EXPECT_TRUE(same_bits(boxes(copy), first)) << "built afresh";
      // The root must sit at the origin in every case, even where its own size is not finite.
      EXPECT_EQ(first[0].x, 0.0f);
      EXPECT_EQ(first[0].y, 0.0f);
      if (!c.whole_numbers) continue;
      for (const Layout& layout : first) {
        for (const float value :
             {layout.x, layout.y, layout.width, layout.height, layout.padding.left, layout.margin.top}) {
          // The finiteness test is needed because infinity equals its own rounding and would pass
          // the second check alone.
          EXPECT_TRUE(std::isfinite(value) && value == std::round(value)) << value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pavona::engine
