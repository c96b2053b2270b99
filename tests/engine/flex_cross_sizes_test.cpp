// CSS Flexbox 9.4 step 8 and 9.6 step 14 on one small line: the cross size
// of a line whose items share a baseline, and where those items go in it.
// Expected values follow from the steps' text worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {
namespace {

struct ItemRecipe {
  AlignItems align;
  float cross;     // hypothetical cross size
  float baseline;  // from the border-box cross-start edge
  float margin_before = 0;
  float margin_after = 0;
  bool auto_margin = false;
};

std::vector<FlexItem> make_items(const std::vector<ItemRecipe>& recipes) {
  std::vector<FlexItem> items;
  for (const ItemRecipe& recipe : recipes) {
    FlexItem& item = items.emplace_back();
    item.align_self = recipe.align;
    item.hypothetical_cross_size = recipe.cross;
    item.target_cross_size = recipe.cross;
    item.baseline = recipe.baseline;
    item.margin_cross_before = recipe.margin_before;
    item.margin_cross_after = recipe.margin_after;
    item.auto_cross_after = recipe.auto_margin;
  }
  return items;
}

TEST(FlexCrossSizes, LineCrossSizeWithABaselineGroup) {
  struct Case {
    const char* name;
    std::vector<ItemRecipe> items;
    LineCrossLimits limits;
    float cross_size;
  };
  // Ascent 10 and descent 20; ascent 25 (5 of margin) and descent 5.
  const ItemRecipe a{AlignItems::Baseline, 30, 10};
  const ItemRecipe b{AlignItems::Baseline, 25, 20, 5};
  const Case cases[] = {
      {"largest item without a group", {{AlignItems::FlexStart, 30, 0}, {AlignItems::Center, 40, 0, 2, 3}}, {}, 45},
      {"largest ascent plus largest descent", {a, b}, {}, 45},
      {"a taller item that is not in the group", {a, b, {AlignItems::FlexEnd, 50, 0}}, {}, 50},
      {"an auto margin keeps an item out of the group", {a, {AlignItems::Baseline, 25, 20, 5, 0, true}}, {}, 30},
      {"a single line takes the definite cross size", {a, b}, {20.0f, true, {}, {}, 0}, 20},
      {"a single line of auto size is clamped by the max size", {a, b}, {{}, true, {}, 38.0f, 4}, 34},
      {"and by the min size", {a, b}, {{}, true, 64.0f, {}, 4}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FlexItem> items = make_items(c.items);
    FlexLine line;
    line.end = items.size();
    calculate_line_cross_size(items, line, c.limits);
    EXPECT_FLOAT_EQ(line.cross_size, c.cross_size);
  }
}

TEST(FlexCrossSizes, BaselineItemsLineUpInTheirLine) {
  const ItemRecipe a{AlignItems::Baseline, 30, 10};
  const ItemRecipe b{AlignItems::Baseline, 25, 20, 5};
  const ItemRecipe end{AlignItems::FlexEnd, 10, 0};
  struct Case {
    const char* name;
    bool wrap_reverse;
    std::vector<float> offsets;  // border-box offsets in the line
  };
  // A line of cross size 60 whose baseline group (ascent 25, descent 20)
  // spans 45: the group sits at the line's cross-start edge, which is its
  // bottom in a wrap-reverse container, and flex-end changes sides with it.
  const Case cases[] = {
      {"cross-start at the top", false, {15, 5, 50}},
      {"wrap-reverse: cross-start at the bottom", true, {30, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlexItem> items = make_items({a, b, end});
    FlexLine line;
    line.end = items.size();
    calculate_line_cross_size(items, line, {});
    line.cross_size = 60;  // stretched by align-content
    align_items_in_line(items, line, c.wrap_reverse);
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_FLOAT_EQ(items[i].offset_cross, c.offsets[i]) << i;
  }
}

}  // namespace
}  // namespace pavona::engine::flex
