// CSS Grid 11.3-11.8 on a few implicit auto rows: base sizes from the items'
// contributions, growth up to the growth limits, auto tracks stretched into
// definite space, gutters and baseline shims. Expected sizes follow from the
// steps' text worked by hand for the case.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine::grid {
namespace {

struct ItemRecipe {
  std::uint32_t row;
  Contributions contributions;
  std::optional<float> baseline_ascent = std::nullopt;  // in the row's baseline group
};

TEST(GridTrackSizing, AutoRowsFromTheirItems) {
  // Row 0: min-content 10, max-content 30, minimum 10; row 1: 20, 20, 5.
  const std::vector<ItemRecipe> two_rows{{0, {10, 30, 10}}, {1, {20, 20, 5}}};
  struct Case {
    const char* name;
    std::vector<ItemRecipe> items;
    std::uint32_t rows;
    float gap;
    AvailableGridSpace space;
    std::vector<float> sizes;  // tracks and gutters, in order
  };
  const AvailableSpace max_content = AvailableSpace::max_content();
  const AvailableSpace min_content = AvailableSpace::min_content();
  const auto definite = [](float size) { return AvailableSpace::definite(size); };
  const auto in = [](AvailableSpace space, bool stretch = true, std::optional<float> min = std::nullopt,
                     std::optional<float> max = std::nullopt) {
    return AvailableGridSpace{space, min, max, stretch};
  };
  // Row 0: two items of a baseline group, ascents 4 and 10; row 1: one, ascent 3.
  const std::vector<ItemRecipe> baseline_rows{
      {0, {20, 20, 20}, 4.0f}, {0, {20, 20, 20}, 10.0f}, {1, {20, 20, 20}, 3.0f}};
  const Case cases[] = {
      {"max-content: each row at its largest max-content contribution", two_rows, 2, 0, in(max_content), {30, 0, 20}},
      {"gutters are fixed tracks", two_rows, 2, 8, in(max_content), {30, 8, 20}},
      {"min-content: the minimum contributions", two_rows, 2, 0, in(min_content), {10, 0, 5}},
      {"ample definite space: rows grow to their limits", two_rows, 2, 0, in(definite(100), false), {30, 0, 20}},
      {"then auto rows share what is left when stretched", two_rows, 2, 0, in(definite(100)), {55, 0, 45}},
      {"scarce definite space grows every row alike", two_rows, 2, 0, in(definite(40)), {22.5f, 0, 17.5f}},
      {"a row at its limit freezes, the others take the rest", two_rows, 2, 0, in(definite(45)), {25, 0, 20}},
      {"a max size leaves max-content rows as they are", two_rows, 2, 0, in(max_content, true, {}, 40.0f), {30, 0, 20}},
      {"a definite min size is stretched into", two_rows, 2, 0, in(max_content, true, 70.0f), {40, 0, 30}},
      {"an empty row keeps zero", {{0, {10, 10, 10}}, {2, {10, 10, 10}}}, 3, 0, in(max_content), {10, 0, 0, 0, 10}},
      {"baseline shims add to their group's contributions", baseline_rows, 2, 0, in(max_content), {26, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GridItem> items;
    for (const ItemRecipe& recipe : c.items) {
      GridItem& item = items.emplace_back();
      item.placement.row = recipe.row;
      item.contributions = recipe.contributions;
      item.in_baseline_group = recipe.baseline_ascent.has_value();
      item.baseline_ascent = recipe.baseline_ascent.value_or(0.0f);
    }
    GridAxis axis;
    axis.track_count = c.rows;
    axis.tracks.assign(2 * c.rows - 1, GridTrack{});
    for (std::size_t i = 1; i < axis.tracks.size(); i += 2) {
      axis.tracks[i].is_gutter = true;
      axis.tracks[i].min_sizing = axis.tracks[i].max_sizing = {TrackSizingFunction::Kind::Fixed, c.gap};
    }
    std::vector<float> scratch;
    size_tracks(axis, Axis::Row, items, c.space, scratch);
    std::vector<float> sizes;
    for (const GridTrack& track : axis.tracks) sizes.push_back(track.base_size);
    ASSERT_EQ(sizes.size(), c.sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_FLOAT_EQ(sizes[i], c.sizes[i]) << "track " << i;
  }
}

}  // namespace
}  // namespace pavona::engine::grid
