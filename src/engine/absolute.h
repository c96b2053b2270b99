// Absolutely positioned children. ENGINE RULE: every inset is auto, so such a
// child is sized as CSS Position 3 sizes a box with auto insets and placed at
// its static position, which each formatting context works out itself.
#pragma once

#include "engine/layout_context.h"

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

}  // namespace pavona::engine
