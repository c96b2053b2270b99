// CSS Grid 10.5: aligning the grid, with the content-distribution values of
// CSS Box Alignment 5.3 and their fallbacks.
#include "engine/grid/grid_internal.h"

namespace pavona::engine::grid {

TrackDistribution distribute_tracks(std::optional<AlignContent> content_alignment, float free_space,
                                    std::uint32_t track_count) {
  // normal behaves as stretch; the auto tracks have already absorbed the
  // free space (CSS Grid 11.8), and whatever is left aligns as the fallback.
  const AlignContent alignment = content_alignment.value_or(AlignContent::Stretch);
  const float count = static_cast<float>(track_count);
  const bool distributable = free_space > 0.0f && track_count > 0;
  switch (alignment) {
    case AlignContent::Start:
    case AlignContent::FlexStart:
    case AlignContent::Stretch:  // fallback flex-start
      return {};
    case AlignContent::End:
    case AlignContent::FlexEnd:
      return {free_space, 0.0f};
    case AlignContent::Center:
      return {free_space / 2.0f, 0.0f};
    case AlignContent::SpaceBetween:  // fallback flex-start
      if (!distributable || track_count < 2) return {};
      return {0.0f, free_space / (count - 1.0f)};
    case AlignContent::SpaceAround: {  // fallback safe center
      if (!distributable) return {free_space > 0.0f ? free_space / 2.0f : 0.0f, 0.0f};
      const float per_track = free_space / count;
      return {per_track / 2.0f, per_track};
    }
    case AlignContent::SpaceEvenly: {  // fallback safe center
      if (!distributable) return {free_space > 0.0f ? free_space / 2.0f : 0.0f, 0.0f};
      const float per_gap = free_space / (count + 1.0f);
      return {per_gap, per_gap};
    }
  }
  return {};
}

void track_positions(const GridAxis& axis, float content_start, TrackDistribution distribution,
                     std::vector<float>& positions) {
  positions.clear();
  float position = content_start + distribution.offset;
  for (std::uint32_t i = 0; i < axis.track_count; ++i) {
    positions.push_back(position);
    position += axis.track(i).base_size;
    if (i + 1 < axis.track_count)
      position += axis.tracks[2 * static_cast<std::size_t>(i) + 1].base_size + distribution.gutter_extra;
  }
  positions.push_back(position);
}

}  // namespace pavona::engine::grid
