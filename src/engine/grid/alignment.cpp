// CSS Grid 10.5: aligning the grid.
#include "engine/grid/grid_internal.h"

namespace pavona::engine::grid {

// Accumulates track sizes, gutters and distributed free space into the start offset of each track.
void track_positions(const GridAxis& axis, float content_start, Distribution distribution,
                     std::vector<float>& positions) {
  positions.clear();
  float position = content_start + distribution.leading;
  for (std::uint32_t i = 0; i < axis.track_count; ++i) {
    positions.push_back(position);
    position += axis.track(i).base_size;
    if (i + 1 < axis.track_count)
      position += axis.tracks[2 * static_cast<std::size_t>(i) + 1].base_size + distribution.between;
  }
  // One entry beyond the tracks: the last track's end edge, which keeps back() valid even with
  // zero tracks.
  positions.push_back(position);
}

}  // namespace pavona::engine::grid
