// Absolutely positioned children. ENGINE RULE: every inset is auto, so such a
// child is sized as CSS Position 3 sizes a box with auto insets and placed at
// its static position, which each formatting context works out itself.
#pragma once

#include "engine/algorithm/layout_context.h"

namespace pavona::engine {

struct AbsoluteChildLayout {
  LayoutOutput output;  // border-box size and baseline
  Edges<float> margin;  // used margins, auto as 0
};

// Lays out an absolutely positioned child (PerformLayout) in a containing
// block of the given padding-box size: an auto width shrinks to fit the
// containing block minus the margins, an auto height is the content height,
// percentages resolve against the padding box. Writes the child's size and
// margins; its location is the caller's to write.
AbsoluteChildLayout layout_absolute_child(LayoutContext& context, NodeIndex child,
                                          Size<float> containing_block_padding_box);

// The same with the space that the auto width shrinks into given: CSS
// Position 3 shrinks the inset-modified containing block to the side of the
// static position that the box aligns from (the space after a start-aligned
// static position, before an end-aligned one, twice the nearer side around
// a centred one). See static_position_space.
AbsoluteChildLayout layout_absolute_child(LayoutContext& context, NodeIndex child,
                                          Size<float> containing_block_padding_box, Size<float> available_space);

// Where a static position sits in one axis of the containing block, and the
// space it leaves: offset is the static position from the padding box's
// start edge (the padding edge of the content box for start, its end edge
// for end, its centre for center).
enum class StaticEdge : std::uint8_t { Start, Center, End };
float static_position_space(StaticEdge edge, float padding_box, float offset);

}  // namespace pavona::engine
