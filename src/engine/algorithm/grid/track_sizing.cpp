// CSS Grid 11.3-11.8: the track sizing algorithm.
#include <algorithm>

#include "engine/algorithm/fit.h"
#include "engine/algorithm/grid/grid_internal.h"
#include "engine/algorithm/resolve.h"

namespace pavona::engine::grid {
namespace {

bool is_intrinsic(const TrackSizingFunction& function) { return function.kind == TrackSizingFunction::Kind::Auto; }

// An item's contribution in the axis being sized, with its baseline shim.
float with_shim(const GridItem& item, Axis which, float contribution) {
  return which == Axis::Row ? contribution + item.baseline_shim : contribution;
}

// CSS Grid 11.4: initialize each track's base size and growth limit.
void initialize_track_sizes(GridAxis& axis) {
  for (GridTrack& track : axis.tracks) {
    track.base_size = is_intrinsic(track.min_sizing) ? 0.0f : track.min_sizing.fixed;
    track.growth_limit = is_intrinsic(track.max_sizing) ? kInfinity : track.max_sizing.fixed;
    if (track.growth_limit < track.base_size) track.growth_limit = track.base_size;
  }
}

// CSS Grid 11.5 step 1: shim baseline-aligned items so their contributions
// reflect their baseline alignment. The baseline-sharing group of an item is
// the set of baseline-aligned items of its row; each gets a shim on its start
// side so that, start-aligned together, their baselines line up.
void shim_baseline_aligned_items(GridAxis& axis, Axis which, std::vector<GridItem>& items) {
  for (GridItem& item : items) item.baseline_shim = 0.0f;
  if (which != Axis::Row) return;  // no justify-self: baseline alignment is in the row axis only
  for (GridTrack& track : axis.tracks) track.baselines = BaselineGroup{};
  for (const GridItem& item : items) {
    if (item.in_baseline_group) axis.track(item.placement.row).baselines.add(item.baseline_ascent, 0.0f);
  }
  for (GridItem& item : items) {
    if (item.in_baseline_group)
      item.baseline_shim = axis.track(item.placement.row).baselines.shim(item.baseline_ascent);
  }
}

// CSS Grid 11.5 step 2: size tracks to fit non-spanning items.
void size_tracks_to_fit_non_spanning_items(GridAxis& axis, Axis which, const std::vector<GridItem>& items,
                                           const AvailableGridSpace& space) {
  // A growth limit below every contribution marks a track that no item of
  // span 1 has reached yet.
  constexpr float kNoItemYet = -kInfinity;
  for (GridTrack& track : axis.tracks) {
    if (!track.is_gutter && is_intrinsic(track.max_sizing)) track.growth_limit = kNoItemYet;
  }

  for (const GridItem& item : items) {
    if (item.span(which) != 1) continue;
    GridTrack& track = axis.track(item.start(which));
    const float minimum = with_shim(item, which, item.contributions.minimum);
    const float max_content = with_shim(item, which, item.contributions.max_content);

    // For auto minimums.
    if (track.min_sizing.kind == TrackSizingFunction::Kind::Auto) {
      if (space.space.kind == AvailableSpace::Kind::MaxContent) {
        // The limited max-content contribution, floored by the minimum contribution.
        float limited = max_content;
        if (track.max_sizing.kind == TrackSizingFunction::Kind::Fixed)
          limited = std::min(limited, track.max_sizing.fixed);
        track.base_size = std::max(track.base_size, std::max(limited, minimum));
      } else {
        // AS CHROMIUM: under a min-content constraint the standard takes the
        // limited min-content contributions here; Chromium takes the minimum
        // contributions, as outside a constraint, so a scroll container or an
        // item with a min-width lets a grid's min-content width go below the
        // item's content.
        track.base_size = std::max(track.base_size, std::max(minimum, 0.0f));
      }
    }
    // For max-content maximums (an auto maximum is treated as max-content).
    if (track.max_sizing.kind == TrackSizingFunction::Kind::Auto) {
      track.growth_limit = std::max(track.growth_limit, max_content);
    }
  }

  for (GridTrack& track : axis.tracks) {
    if (track.growth_limit == kNoItemYet) track.growth_limit = kInfinity;
    if (track.growth_limit < track.base_size) track.growth_limit = track.base_size;
  }
}

// CSS Grid 11.5 step 5: a track no item reached keeps its base size.
void finalize_infinite_growth_limits(GridAxis& axis) {
  for (GridTrack& track : axis.tracks) {
    if (track.growth_limit == kInfinity) track.growth_limit = track.base_size;
  }
}

// CSS Grid 11.5: resolve intrinsic track sizes.
void resolve_intrinsic_track_sizes(GridAxis& axis, Axis which, std::vector<GridItem>& items,
                                   const AvailableGridSpace& space) {
  shim_baseline_aligned_items(axis, which, items);                   // step 1
  size_tracks_to_fit_non_spanning_items(axis, which, items, space);  // step 2
  // Steps 3 and 4 (items spanning several tracks, items crossing flexible
  // tracks) have nothing to do: every item spans one track and no track is
  // flexible.
  finalize_infinite_growth_limits(axis);  // step 5
}

// Distributes free space equally to the base sizes of all tracks, freezing
// each as it reaches its growth limit: every unfrozen track ends at the same
// level of growth, or at its limit.
void distribute_up_to_growth_limits(GridAxis& axis, float free_space, std::vector<float>& headrooms) {
  if (!(free_space > 0.0f)) return;
  headrooms.clear();
  for (const GridTrack& track : axis.tracks) {
    const float headroom = track.growth_limit - track.base_size;
    if (headroom > 0.0f) headrooms.push_back(headroom);
  }
  if (headrooms.empty()) return;
  std::sort(headrooms.begin(), headrooms.end());
  float level = kInfinity;
  float remaining = free_space;
  std::size_t unfrozen = headrooms.size();
  for (const float headroom : headrooms) {
    const float share = remaining / static_cast<float>(unfrozen);
    if (share < headroom) {
      level = share;
      break;
    }
    remaining -= headroom;
    --unfrozen;
  }
  for (GridTrack& track : axis.tracks) {
    const float headroom = track.growth_limit - track.base_size;
    if (headroom > 0.0f) track.base_size += std::min(headroom, level);
  }
}

// CSS Grid 11.6: maximize tracks.
void maximize_tracks(GridAxis& axis, const AvailableGridSpace& space, std::vector<float>& headrooms) {
  switch (space.space.kind) {
    case AvailableSpace::Kind::MinContent:
      return;  // the free space is zero
    case AvailableSpace::Kind::Definite:
      distribute_up_to_growth_limits(axis, space.space.value - axis.total_size(), headrooms);
      return;
    case AvailableSpace::Kind::MaxContent:
      break;
  }
  // The free space is infinite: every track grows to its growth limit...
  float maximized_size = 0.0f;
  for (const GridTrack& track : axis.tracks) maximized_size += track.growth_limit;
  if (!space.max_inner_size || !exceeds(maximized_size, *space.max_inner_size)) {
    for (GridTrack& track : axis.tracks) track.base_size = track.growth_limit;
    return;
  }
  // ... unless that makes the grid larger than the container's max size
  // allows: then redo the step with that size as the available grid space.
  distribute_up_to_growth_limits(axis, *space.max_inner_size - axis.total_size(), headrooms);
}

// CSS Grid 11.8: stretch auto tracks, when the content distribution is
// normal or stretch, sharing the definite free space (or the free space up to
// a definite min size) equally.
void stretch_auto_tracks(GridAxis& axis, const AvailableGridSpace& space) {
  if (!space.stretch_auto_tracks) return;
  std::optional<float> available = definite_value(space.space);
  if (!available) available = space.min_inner_size;
  if (!available) return;
  const float free_space = *available - axis.total_size();
  if (!(free_space > 0.0f)) return;
  std::uint32_t auto_tracks = 0;
  for (const GridTrack& track : axis.tracks) {
    if (!track.is_gutter && track.max_sizing.kind == TrackSizingFunction::Kind::Auto) ++auto_tracks;
  }
  if (auto_tracks == 0) return;
  const float share = free_space / static_cast<float>(auto_tracks);
  for (GridTrack& track : axis.tracks) {
    if (!track.is_gutter && track.max_sizing.kind == TrackSizingFunction::Kind::Auto) track.base_size += share;
  }
}

}  // namespace

float GridAxis::spanned_size(std::uint32_t start, std::uint32_t span) const {
  float size = 0.0f;
  const std::size_t first = 2 * static_cast<std::size_t>(start);
  const std::size_t last = 2 * static_cast<std::size_t>(start + span) - 1;  // the gutter after is not spanned
  for (std::size_t i = first; i < last && i < tracks.size(); ++i) size += tracks[i].base_size;
  return size;
}

float GridAxis::total_size() const {
  float size = 0.0f;
  for (const GridTrack& track : tracks) size += track.base_size;
  return size;
}

void size_tracks(GridAxis& axis, Axis which, std::vector<GridItem>& items, const AvailableGridSpace& space,
                 std::vector<float>& scratch) {
  initialize_track_sizes(axis);                              // 11.4
  resolve_intrinsic_track_sizes(axis, which, items, space);  // 11.5
  maximize_tracks(axis, space, scratch);                     // 11.6
  // 11.7 (expand flexible tracks): no track is flexible.
  stretch_auto_tracks(axis, space);  // 11.8
}

}  // namespace pavona::engine::grid
