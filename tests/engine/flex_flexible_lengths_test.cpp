// CSS Flexbox 9.7 on tiny lines: the free space each item takes, and which
// items freeze at their min or max sizes. Every expected size follows from
// the steps of 9.7 worked by hand for the case.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {
namespace {

// Each test turns short recipes into FlexItems with make_item, runs resolve_flexible_lengths over
// them and reads target_main_size and frozen back from the same items. The hypothetical size has
// to be set before that call, since an inflexible item ends at it. The tables write recipes by
// position, so reordering the fields would silently change what the cases mean.
struct ItemRecipe {
  float base;
  float grow = 0;
  float shrink = 1;
  std::optional<float> min = std::nullopt;
  std::optional<float> max = std::nullopt;
  float padding_border = 0;
  float margins = 0;
};

FlexItem make_item(const ItemRecipe& recipe) {
  FlexItem item;
  item.flex_base_size = recipe.base;
  item.flex_grow = recipe.grow;
  item.flex_shrink = recipe.shrink;
  item.min_main = recipe.min;
  item.max_main = recipe.max;
  item.padding_border_main = recipe.padding_border;
  // The whole margin goes on one side. With 10 here and 100 of inner space, 90 are left and two
  // equal growers get 45 each.
  item.margin_main_before = recipe.margins;
  // Base 50 with a max of 30 gives 30, the size that item must keep although it has a grow factor.
  item.hypothetical_main_size = clamp_border_box(recipe.base, recipe.min, recipe.max, recipe.padding_border);
  return item;
}

TEST(FlexibleLengths, DistributeFreeSpaceAndFreeze) {
  struct Case {
    const char* name;
    std::vector<ItemRecipe> items;
    float inner_main;
    float gap;
    std::vector<float> expected;
  };
  // With 20 of padding the inner bases are 40 and 40, so 20 of overflow splits evenly into 50 and
  // 30. With 40 of padding the weights 10 * 10 and 50 * 1 would shrink the items to 10 and 30; the
  // first is held at 40, which leaves 0 for the second.
  const Case cases[] = {
      {"equal grow shares the free space", {{10, 1}, {10, 1}}, 100, 0, {50, 50}},
      {"grow in proportion to the factors", {{0, 1}, {0, 3}}, 100, 0, {25, 75}},
      {"gaps are not free space", {{0, 1}, {0, 1}}, 110, 10, {50, 50}},
      {"margins are not free space", {{0, 1, 1, {}, {}, 0, 10}, {0, 1}}, 100, 0, {45, 45}},
      {"an inflexible item keeps its hypothetical size", {{30, 0}, {0, 1}}, 100, 0, {30, 70}},
      {"a max violation freezes the item, the rest regrows", {{0, 1, 1, {}, 20}, {0, 1}}, 100, 0, {20, 80}},
      {"an item clamped below its base size does not grow", {{50, 1, 1, {}, 30}, {0, 1}}, 100, 0, {30, 70}},
      {"factors summing below 1 take that share of the free space", {{0, 0.25f}, {0, 0.25f}}, 100, 0, {25, 25}},
      {"shrink in proportion to the base sizes", {{100}, {50}}, 120, 0, {80, 40}},
      {"shrink weights the inner base size, not the border box", {{60, 0, 1, {}, {}, 20}, {40}}, 80, 0, {50, 30}},
      {"a min violation freezes the item, the rest shrinks further", {{100, 0, 1, 90}, {100}}, 100, 0, {90, 10}},
      {"shrinking never goes below padding and border", {{50, 0, 10, {}, {}, 40}, {50, 0, 1}}, 40, 0, {40, 0}},
      {"no shrink factor: the item overflows", {{80, 0, 0}, {80, 0, 0}}, 100, 0, {80, 80}},
      {"an exact fit changes nothing", {{40, 1}, {60, 1}}, 100, 0, {40, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlexItem> items;
    for (const ItemRecipe& recipe : c.items) items.push_back(make_item(recipe));
    resolve_flexible_lengths(items, c.inner_main, c.gap);
    // Stops here on a mismatch, because the loop below indexes both vectors with one counter.
    ASSERT_EQ(items.size(), c.expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_FLOAT_EQ(items[i].target_main_size, c.expected[i]) << "item " << i;
      EXPECT_TRUE(items[i].frozen) << "item " << i;
    }
  }
}

// Hostile sizes end the loop with finite factors: each pass freezes an item.
TEST(FlexibleLengths, NonFiniteSpaceEnds) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float inner : {inf, -inf, nan}) {
    // The second item's max of 15 is below its base of 20, so clamped and unclamped items both
    // meet the non-finite space.
    std::vector<FlexItem> items{make_item({10, 1}), make_item({20, 1, 1, 5, 15})};
    resolve_flexible_lengths(items, inner, 0);
    for (const FlexItem& item : items) EXPECT_TRUE(item.frozen);
  }
}

}  // namespace
}  // namespace pavona::engine::flex
