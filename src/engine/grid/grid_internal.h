// The parts of the grid formatting context (CSS Grid Layout Level 1): the grid
// items, their placement, the track sizing algorithm and track alignment.
//
// ENGINE RULE: grid containers have no explicit tracks and items carry no
// grid-placement properties, so every item is auto-placed in row flow with a
// span of 1 in both axes, and every track is an implicit `auto` track.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/box_alignment.h"
#include "engine/layout_context.h"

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
  // For a row: the shared alignment baseline of its baseline-aligned items,
  // measured from the row's start edge (CSS Box Alignment 9.3).
  float shared_baseline = 0.0f;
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

}  // namespace pavona::engine::grid
