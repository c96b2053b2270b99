// The parts of the grid formatting context (CSS Grid Layout Level 1), one
// group of steps per file:
//   items.cpp         6     grid items, their stretching and size contributions
//   placement.cpp     8.5   the grid item placement algorithm
//   container.cpp     5.2, 11.1  the container's box and the sizing of its columns and rows
//   track_sizing.cpp  11.3-11.8  the track sizing algorithm of one axis
//   alignment.cpp     9, 10  items and absolutely positioned children in their areas, track alignment, baselines
// grid.cpp runs them in the order of the grid sizing algorithm (11.1).
//
// ENGINE RULE: grid containers have no explicit tracks and items carry no
// grid-placement properties, so every item is auto-placed in row flow with a
// span of 1 in both axes, and every track is an implicit `auto` track.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/algorithm/box.h"
#include "engine/algorithm/box_alignment.h"
#include "engine/algorithm/layout_context.h"
#include "engine/runtime/scratch.h"

namespace pavona::engine::grid {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class Axis : std::uint8_t { Column, Row };  // the inline (columns) and block (rows) axes

// Where an item sits in the grid: zero-based start lines and spans.
struct GridPlacement {
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  std::uint32_t column_span = 1;
  std::uint32_t row_span = 1;
};

// An item's size contributions in the axis being sized (outer sizes, CSS
// Sizing 3 5.2 and CSS Grid 11.5 "minimum contribution").
struct Contributions {
  float min_content = 0.0f;
  float max_content = 0.0f;
  float minimum = 0.0f;
};

// One in-flow child of the grid container (CSS Grid 6).
struct GridItem {
  NodeIndex node = kNoNode;
  std::uint32_t child_index = 0;
  GridPlacement placement;
  AlignItems align_self = AlignItems::Stretch;  // used value; normal behaves as stretch
  Contributions contributions;
  // Baseline self-alignment in the row axis (CSS Grid 11.5 step 1): the
  // distance from the top margin edge to the baseline, and the shim that
  // aligns it with the other items of its row.
  bool in_baseline_group = false;
  // Whether it holds a flex container that wraps columns at its area's
  // height (wraps_columns_in_row).
  bool wraps_columns = false;
  float baseline_ascent = 0.0f;
  float baseline_shim = 0.0f;

  std::uint32_t start(Axis axis) const { return axis == Axis::Column ? placement.column : placement.row; }
  std::uint32_t span(Axis axis) const { return axis == Axis::Column ? placement.column_span : placement.row_span; }
};

// A track sizing function as CSS Grid 11 uses it: the implicit tracks are
// `auto` (an intrinsic minimum, a max-content maximum); gutters take part as
// fixed-size tracks (CSS Grid 10.1).
struct TrackSizingFunction {
  enum class Kind : std::uint8_t { Fixed, Auto };
  Kind kind = Kind::Auto;
  float fixed = 0.0f;
};

struct GridTrack {
  TrackSizingFunction min_sizing;
  TrackSizingFunction max_sizing;
  bool is_gutter = false;
  float base_size = 0.0f;
  float growth_limit = kInfinity;
  // For a row: its baseline-aligned items, their ascents measured from the
  // row's start edge (CSS Box Alignment 9.3).
  BaselineGroup baselines;
};

// The tracks of one axis, gutters interleaved: track i of the grid is
// tracks[2 * i], the gutter after it tracks[2 * i + 1].
struct GridAxis {
  std::vector<GridTrack> tracks;
  std::uint32_t track_count = 0;

  GridTrack& track(std::uint32_t index) { return tracks[2 * static_cast<std::size_t>(index)]; }
  const GridTrack& track(std::uint32_t index) const { return tracks[2 * static_cast<std::size_t>(index)]; }
  // The size of the tracks (and gutters) an item spans.
  float spanned_size(std::uint32_t start, std::uint32_t span) const;
  float total_size() const;
};

// How the available grid space of one axis is given (CSS Grid 11.2).
struct AvailableGridSpace {
  AvailableSpace space;                 // definite content size, or a min-/max-content constraint
  std::optional<float> min_inner_size;  // the container's definite min size, content box
  std::optional<float> max_inner_size;  // the container's definite max size, content box
  bool stretch_auto_tracks = true;      // content distribution is normal or stretch
};

// CSS Grid 8.5: places every item; returns the implicit grid's column and row counts.
Size<std::uint32_t> place_grid_items(std::vector<GridItem>& items);

// CSS Grid 11.3: sizes the tracks of one axis from the items' contributions
// (already computed for that axis) within the available grid space.
// Also shims the items' baselines in the row axis. `scratch` is a reusable buffer.
void size_tracks(GridAxis& axis, Axis which, std::vector<GridItem>& items, const AvailableGridSpace& space,
                 std::vector<float>& scratch);

// CSS Grid 10.5: start offsets of each track from the container's border-box
// edge, after track alignment (the distribution of the free space, CSS Box
// Alignment 5.3); one entry per track plus the end line.
void track_positions(const GridAxis& axis, float content_start, Distribution distribution,
                     std::vector<float>& positions);

// Everything one grid layout works with; the buffers are reused between the
// passes of the algorithm and, through GridScratch, between containers.
struct GridState {
  std::vector<GridItem> items;
  GridAxis columns;
  GridAxis rows;
  std::vector<float> scratch;
  std::vector<float> column_positions;
  std::vector<float> row_positions;
  std::vector<NodeIndex> walk;                      // depends_on_row_size's stack
  std::vector<std::size_t> row_dependent;           // items that steps 3 and 4 look at again
  std::vector<Contributions> column_contributions;  // kept across the rows' pass
};

}  // namespace pavona::engine::grid

namespace pavona::engine {
struct GridScratch : ScratchLevels<grid::GridState> {};
}  // namespace pavona::engine

namespace pavona::engine::grid {

// ---------------------------------------------------------------------------
// The container (container.cpp).

// The grid container's own box, from its style and what the parent fixed.
struct ContainerBox {
  Edges<float> border;
  Edges<float> padding_border;
  Size<float> padding_border_sum;
  OptionalSize known;  // border box
  OptionalSize min;    // border box
  OptionalSize max;    // border box
};
ContainerBox resolve_container_box(const Style& style, const LayoutInput& input);

// The implicit tracks of one axis, all `auto`, with the gutters between them.
void create_implicit_tracks(GridAxis& axis, std::uint32_t track_count);

// CSS Grid 5.2: the content-box width of the container: fixed, or its
// min-content or max-content width, or fit-content within the available width.
float determine_inner_width(LayoutContext& context, NodeIndex node, const LayoutInput& input, const ContainerBox& box,
                            GridState& state);

// CSS Grid 11.1 step 1 (and step 3): the columns within the container's width.
void size_columns(const Style& style, const ContainerBox& box, float inner_width, GridState& state);

// CSS Grid 11.1 step 2 (and step 4): the rows, within the container's height
// when it is fixed. An auto height is the grid's max-content height (CSS
// Grid 5.2).
void size_rows(const Style& style, const ContainerBox& box, std::optional<float> inner_height, GridState& state);

// ---------------------------------------------------------------------------
// The items (items.cpp).

// CSS Grid 6: the in-flow children become grid items; absolutely positioned
// and display none children do not.
void collect_grid_items(LayoutContext& context, NodeIndex node, std::vector<GridItem>& items);

// The column-axis contributions of every item, from their min-content and
// max-content widths in an indefinite area.
void compute_column_contributions(LayoutContext& context, GridState& state);

// Whether an item's width may change once its row is known (see the note at
// the definition); such items are looked at again in steps 3 and 4.
bool depends_on_row_size(LayoutContext& context, NodeIndex item, std::vector<NodeIndex>& stack);

// Whether an item of the grid `grid` holds a flex container that wraps
// columns at its area's height, its width changing with it; the rows are
// then sized again against a clamped container height.
bool wraps_columns_in_row(LayoutContext& context, const Style& grid, NodeIndex item, std::vector<NodeIndex>& stack);

// CSS Grid 11.1 steps 3 and 4: the column contributions of the row-dependent
// items in their rows' heights (state.column_contributions holds them before
// and after). Returns whether any changed.
bool update_widths_in_rows(LayoutContext& context, GridState& state);

// The row-axis contributions of every item, laid out at the width of its
// columns (CSS Grid 11.1 step 2), with what baseline alignment needs.
void compute_row_contributions(LayoutContext& context, GridState& state);

// The inputs an item is sized or laid out with inside its grid area (CSS Grid
// 6.2): stretched where it stretches, fit-content in the area otherwise.
LayoutInput item_input(const Style& style, const GridItem& item, RunMode mode, float area_width,
                       std::optional<float> area_height, const Edges<float>& margin);

// ---------------------------------------------------------------------------
// Alignment (alignment.cpp).

// Where an item went: its box and its margins.
struct PlacedItem {
  LayoutOutput output;
  float x = 0.0f;
  float y = 0.0f;
  Edges<float> margin{};
};

// CSS Grid 10: sizes an item in its grid area and aligns it there.
PlacedItem place_item(LayoutContext& context, const GridState& state, const GridItem& item, RunMode mode);

// CSS Grid 9: an absolutely positioned child, in the container's padding box.
void layout_absolute_child_of_grid(LayoutContext& context, NodeIndex child, const Style& container,
                                   const ContainerBox& box, Size<float> border_box);

// CSS Grid 10.6: the item whose baseline is the container's first baseline.
const GridItem* first_baseline_item(const GridState& state);

// The baseline of that item where it was placed, synthesized from its
// border-box bottom edge when it has none. A scroll container's baseline is
// kept inside its border box (CSS Box Alignment 9.1), as for a flex item.
float grid_first_baseline(const Style& item_style, const PlacedItem& placed);

}  // namespace pavona::engine::grid
