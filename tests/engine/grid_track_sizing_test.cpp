// CSS Grid 11.3-11.8 on a few implicit auto rows: base sizes from the items'
// contributions, growth up to the growth limits, auto tracks stretched into
// definite space, gutters and baseline shims. Expected sizes follow from the
// steps' text worked by hand for the case.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/grid/grid_internal.h"

namespace pavona::engine::grid {
namespace {

struct ItemSpec {
  std::uint32_t row;
  Contributions contributions;
  std::optional<float> baseline_ascent = std::nullopt;  // in the row's baseline group
};

TEST(GridTrackSizing, AutoRowsFromTheirItems) {
  // Row 0: min-content 10, max-content 30, minimum 10; row 1: 20, 20, 5.
  const std::vector<ItemSpec> two_rows{{0, {10, 30, 10}}, {1, {20, 20, 5}}};
  struct Case {
    const char* name;
    std::vector<ItemSpec> items;
    std::uint32_t rows;
    float gap;
    AvailableGridSpace space;
    std::vector<float> sizes;  // tracks and gutters, in order
  };
  const AvailableSpace max_content = AvailableSpace::max_content();
  const Case cases[] = {
      {"max-content: each row at its largest max-content contribution",
       two_rows,
       2,
       0,
       {max_content, {}, {}, true},
       {30, 0, 20}},
      {"gutters are fixed tracks", two_rows, 2, 8, {max_content, {}, {}, true}, {30, 8, 20}},
      {"min-content: the minimum contributions",
       two_rows,
       2,
       0,
       {AvailableSpace::min_content(), {}, {}, true},
       {10, 0, 5}},
      {"ample definite space: rows grow to their limits",
       two_rows,
       2,
       0,
       {AvailableSpace::definite(100), {}, {}, false},
       {30, 0, 20}},
      {"then auto rows share what is left when stretched",
       two_rows,
       2,
       0,
       {AvailableSpace::definite(100), {}, {}, true},
       {55, 0, 45}},
      {"scarce definite space grows every row alike, up to its limit",
       two_rows,
       2,
       0,
       {AvailableSpace::definite(40), {}, {}, true},
       {22.5f, 0, 17.5f}},
      {"a row that reaches its limit freezes, the others take the rest",
       two_rows,
       2,
       0,
       {AvailableSpace::definite(45), {}, {}, true},
       {25, 0, 20}},
      {"under max-content a max size leaves the rows at their max-content contributions",
       two_rows,
       2,
       0,
       {max_content, {}, 40.0f, true},
       {30, 0, 20}},
      {"a definite min size is stretched into", two_rows, 2, 0, {max_content, 70.0f, {}, true}, {40, 0, 30}},
      {"an empty row keeps zero",
       {{0, {10, 10, 10}}, {2, {10, 10, 10}}},
       3,
       0,
       {max_content, {}, {}, true},
       {10, 0, 0, 0, 10}},
      {"baseline shims add to the contributions of their group",
       {{0, {20, 20, 20}, 4.0f}, {0, {20, 20, 20}, 10.0f}, {1, {20, 20, 20}, 3.0f}},
       2,
       0,
       {max_content, {}, {}, true},
       {26, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GridItem> items;
    for (const ItemSpec& spec : c.items) {
      GridItem& item = items.emplace_back();
      item.placement.row = spec.row;
      item.contributions = spec.contributions;
      item.in_baseline_group = spec.baseline_ascent.has_value();
      item.baseline_ascent = spec.baseline_ascent.value_or(0.0f);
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
