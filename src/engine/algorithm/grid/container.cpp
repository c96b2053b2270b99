// The grid container's box (CSS Grid 5.2) and the sizing of its columns and
// rows within it (CSS Grid 11.1 steps 1 and 2).
#include <algorithm>

#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine::grid {
namespace {

// CSS Grid 10.1: each gutter takes part in track sizing as a fixed-size track.
void set_gutters(GridAxis& axis, float gap) {
  // Gutters sit at the odd indices, between the tracks. An equal fixed minimum and maximum leaves
  // no range to grow in.
  for (std::size_t i = 1; i < axis.tracks.size(); i += 2) {
    GridTrack& gutter = axis.tracks[i];
    gutter.min_sizing = {TrackSizingFunction::Kind::Fixed, gap};
    gutter.max_sizing = {TrackSizingFunction::Kind::Fixed, gap};
  }
}

// A content distribution of normal or stretch stretches the auto tracks (CSS Grid 11.8).
template <typename Keyword>
bool normal_or_stretch(std::optional<Keyword> distribution) {
  return !distribution || *distribution == Keyword::Stretch;
}

// The limits arrive as border-box sizes and are converted here, because the tracks are sized
// against the content box.
AvailableGridSpace available_grid_space(AvailableSpace space, std::optional<float> min_border,
                                        std::optional<float> max_border, float padding_border,
                                        bool stretch_auto_tracks) {
  AvailableGridSpace result;
  result.space = space;
  result.min_inner_size = content_box(min_border, padding_border);
  result.max_inner_size = content_box(max_border, padding_border);
  result.stretch_auto_tracks = stretch_auto_tracks;
  return result;
}

// The width measurements and the final column pass both run through here on the same
// state.columns, so a pass's total has to be read before the next pass starts.
void size_columns_in(AvailableSpace space, const Style& style, const ContainerBox& box, GridState& state) {
  size_tracks(state.columns, Axis::Column, state.items,
              available_grid_space(space, box.min.width, box.max.width, box.padding_border_sum.width,
                                   normal_or_stretch(style.justify_content)),
              state.scratch);
}

}  // namespace

ContainerBox resolve_container_box(const Style& style, const LayoutInput& input) {
  ContainerBox box;
  box.border = resolve(style.border, input.parent_size.width);
  box.padding_border = padding_and_border(style, input.parent_size.width);
  box.padding_border_sum = sum(box.padding_border);
  box.min = resolve(style.min_size, input.parent_size);
  box.max = resolve(style.max_size, input.parent_size);
  OptionalSize styled = resolve(style.size, input.parent_size);
  // A content-sized query wants the size the grid gives the container: its
  // own size, min and max do not apply in that axis.
  if (input.content_sized.width) styled.width = box.min.width = box.max.width = std::nullopt;
  // The limits are cleared before box.known is computed, since the clamp below would otherwise
  // still apply them.
  if (input.content_sized.height) styled.height = box.min.height = box.max.height = std::nullopt;
  auto known = [](std::optional<float> from_parent, std::optional<float> from_style, std::optional<float> min,
                  std::optional<float> max, float padding_border) -> std::optional<float> {
    // A size fixed by the parent wins and is not clamped here; only a styled size goes through min
    // and max. With neither, the result is empty and the content decides the size.
    if (from_parent) return from_parent;
    if (!from_style) return std::nullopt;
    return clamp_border_box(*from_style, min, max, padding_border);
  };
  box.known = {
      known(input.known_dimensions.width, styled.width, box.min.width, box.max.width, box.padding_border_sum.width),
      known(input.known_dimensions.height, styled.height, box.min.height, box.max.height,
            box.padding_border_sum.height)};
  return box;
}

void create_implicit_tracks(GridAxis& axis, std::uint32_t track_count) {
  axis.track_count = track_count;
  // Three tracks need 5 entries: 3 tracks and 2 gutters. Zero is handled apart because 2 * 0 - 1
  // would wrap around in the unsigned type. Assigning fresh tracks also drops what an earlier
  // container left in the reused state.
  axis.tracks.assign(track_count == 0 ? 0 : 2 * static_cast<std::size_t>(track_count) - 1, GridTrack{});
  for (std::size_t i = 1; i < axis.tracks.size(); i += 2) axis.tracks[i].is_gutter = true;
}

// Needs the implicit tracks and the items' column contributions in place. A known width returns
// before any column is sized, and otherwise the columns hold the sizes of a measuring pass, so
// size_columns has to follow in both cases.
float determine_inner_width(LayoutContext& context, NodeIndex node, const LayoutInput& input, const ContainerBox& box,
                            GridState& state) {
  const Style& style = context.style(node);
  if (box.known.width) return *content_box(box.known.width, box.padding_border_sum.width);
  // A percentage gap of an indefinite width resolves to 0 while the width is found.
  set_gutters(state.columns, resolve(style.gap.width, std::nullopt));
  auto grid_width_under = [&](AvailableSpace constraint) {
    size_columns_in(constraint, style, box, state);
    return state.columns.total_size();
  };
  float content_width = 0.0f;
  switch (input.available_space.width.kind) {
    case AvailableSpace::Kind::MinContent:
      content_width = grid_width_under(AvailableSpace::min_content());
      break;
    case AvailableSpace::Kind::MaxContent:
      content_width = grid_width_under(AvailableSpace::max_content());
      break;
    case AvailableSpace::Kind::Definite: {
      const float min_content = grid_width_under(AvailableSpace::min_content());
      const float max_content = grid_width_under(AvailableSpace::max_content());
      const float available = input.available_space.width.value - box.padding_border_sum.width;
      // Fit-content: the available width, held between the two content widths. With min-content 80
      // and max-content 300, an available 200 gives 200, 50 gives 80 and 400 gives 300.
      content_width = std::min(max_content, std::max(min_content, available));
      break;
    }
  }
  const float pb = box.padding_border_sum.width;
  // The limits are border-box sizes, so padding and border are added for the clamp and taken off
  // again. A content width of 180 with 20 of padding and border under a maximum of 150 yields 130.
  return clamp_border_box(content_width + pb, box.min.width, box.max.width, pb) - pb;
}

// The gutters are set again because a percentage gap now has a width to resolve against: 10% of
// 400 becomes 40, where the measuring passes used 0. The container's width is not revisited for
// that difference.
void size_columns(const Style& style, const ContainerBox& box, float inner_width, GridState& state) {
  set_gutters(state.columns, resolve(style.gap.width, inner_width));
  size_columns_in(AvailableSpace::definite(inner_width), style, box, state);
}

// Reads the items' current contributions, so compute_row_contributions must come first. An empty
// height leaves the gap without a basis for percentages and sizes the rows under a max-content
// constraint; compute_grid_layout may call again with a clamped height, which then serves as
// definite space and as the basis for the gap.
void size_rows(const Style& style, const ContainerBox& box, std::optional<float> inner_height, GridState& state) {
  set_gutters(state.rows, resolve(style.gap.height, inner_height));
  const AvailableSpace space = inner_height ? AvailableSpace::definite(*inner_height) : AvailableSpace::max_content();
  size_tracks(state.rows, Axis::Row, state.items,
              available_grid_space(space, box.min.height, box.max.height, box.padding_border_sum.height,
                                   normal_or_stretch(style.align_content)),
              state.scratch);
}

}  // namespace pavona::engine::grid
