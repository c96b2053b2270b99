// What the engine's tuning constants change, pinned: the size slots of a
// layout cache (kSizeSlots) and the boxes that a grid looks through for a
// width that depends on its row (kRowDependenceBudget).
#include <gtest/gtest.h>

#include <vector>

#include "engine/cache/layout_cache.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

// A size question that no other one equals: its available width.
LayoutInput size_question(float available_width) {
  LayoutInput input;
  input.run_mode = RunMode::ComputeSize;
  input.available_space = {AvailableSpace::definite(available_width), AvailableSpace::max_content()};
  return input;
}

LayoutOutput answer(float width) {
  LayoutOutput output;
  output.size = {width, 1.0f};
  return output;
}

// Six size answers are kept at once; the seventh takes the place of the
// oldest, and a full layout has its own slot beside them.
TEST(TuningConstants, ALayoutCacheKeepsSixSizeAnswers) {
  LayoutCache cache;
  LayoutInput full = size_question(-1.0f);
  full.run_mode = RunMode::PerformLayout;
  cache.store(full, answer(-1.0f));
  for (int i = 0; i < 6; ++i) cache.store(size_question(static_cast<float>(i)), answer(static_cast<float>(i)));
  for (int i = 0; i < 6; ++i) {
    const LayoutOutput* found = cache.find(size_question(static_cast<float>(i)));
    ASSERT_NE(found, nullptr) << "answer " << i << " of six";
    EXPECT_EQ(found->size.width, static_cast<float>(i));
  }
  cache.store(size_question(6.0f), answer(6.0f));
  EXPECT_EQ(cache.find(size_question(0.0f)), nullptr) << "the seventh answer replaces the oldest";
  for (int i = 1; i <= 6; ++i) EXPECT_NE(cache.find(size_question(static_cast<float>(i))), nullptr) << i;
  EXPECT_NE(cache.find(full), nullptr) << "size answers never take the full layout's slot";
}

Size<float> no_text(void*, const MeasureInput&) { return {0.0f, 0.0f}; }

// The width of the one item of a grid when `wrappers` boxes of auto height
// below the item hold a column-wrapping flex container of half the row's
// height with four 40 x 40 leaves. Before the rows are known the half is
// auto and the leaves stand in one column; the row is then 160 high, and in
// half of it they wrap into two columns: the item's column is as wide as two
// leaves only once the grid sizes its columns again after its rows (CSS Grid
// 11.1 steps 3 and 4), for an item in which it found the percentage height.
float item_width_with_wrapping_column(int wrappers) {
  // The item and `wrappers` boxes below it.
  EngineTree tree;
  Style grid;
  grid.display = Display::Grid;
  const NodeHandle root = tree.create_node(grid).value();
  NodeHandle parent = root;
  NodeHandle item{};
  for (int i = 0; i <= wrappers; ++i) {
    const NodeHandle wrapper = tree.create_node(Style{}).value();
    EXPECT_TRUE(tree.insert_child_at(parent, 0, wrapper).ok());
    if (i == 0) item = wrapper;
    parent = wrapper;
  }
  Style column;
  column.flex_direction = FlexDirection::Column;
  column.flex_wrap = FlexWrap::Wrap;
  column.size.height = Length::percent(0.5f);
  const NodeHandle wrapping = tree.create_node(column).value();
  EXPECT_TRUE(tree.insert_child_at(parent, 0, wrapping).ok());
  Style leaf;
  leaf.size = {Length::fixed(40), Length::fixed(40)};
  leaf.flex_shrink = 0;
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(tree.insert_child_at(wrapping, i, tree.create_node(leaf).value()).ok());
  EXPECT_TRUE(
      tree.lay_out_subtree(root, {AvailableSpace::definite(500), AvailableSpace::max_content()}, no_text, nullptr)
          .ok());
  return tree.rounded_layout(item).width;
}

// The walk that looks for the percentage height visits 64 boxes of an item:
// the item is the first, so a container below 62 more wrappers (box 64) is
// found and one below 63 (box 65) is not: its grid keeps the column of the
// first pass, one leaf wide.
TEST(TuningConstants, AGridLooksSixtyFourBoxesIntoAnItem) {
  const float found = item_width_with_wrapping_column(0);
  EXPECT_EQ(item_width_with_wrapping_column(62), found) << "the percentage height at box 64";
  EXPECT_NE(item_width_with_wrapping_column(63), found) << "the percentage height at box 65";
}

}  // namespace
}  // namespace pavona::engine
