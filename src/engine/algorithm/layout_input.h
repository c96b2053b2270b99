// What a formatting context is asked, and what it answers.
#pragma once

#include <optional>

#include "pavona_layout/engine.h"

namespace pavona::engine {

enum class RunMode : std::uint8_t {
  PerformLayout,  // size the node and place its children (writes child layouts)
  ComputeSize,    // only the node's size is wanted; writes nothing
};

struct LayoutInput {
  RunMode run_mode = RunMode::PerformLayout;
  // Border-box sizes the parent has already fixed; they win over the style.
  Size<std::optional<float>> known_dimensions{};
  // The containing block size that the node's percentages resolve against.
  Size<std::optional<float>> parent_size{};
  // The space for the node's border box (the parent has taken its margins
  // off). With no known width, a box sizes itself to fit-content:
  // min(max-content, max(min-content, available)).
  Size<AvailableSpace> available_space{AvailableSpace::max_content(), AvailableSpace::max_content()};
  // Per axis: the caller wants the size that the node's content gives it, as
  // for a flex base size or an automatic minimum size (CSS Sizing 3: the
  // min-/max-content size rather than the contribution). The node's own
  // size, min and max properties do not apply in that axis; the caller
  // applies them. Known dimensions still win.
  Size<bool> content_sized{false, false};
  // Per axis: the known dimension is the node's used size but does not count
  // as definite for percentages inside it (CSS Flexbox 9.8: the flexed main
  // size of an item of a container whose main size is indefinite).
  Size<bool> indefinite_for_percentages{false, false};
  // ComputeSize only: the caller reads the width alone (an intrinsic width
  // contribution), so the node may skip laying out its height; the height of
  // the output is then unspecified.
  bool width_only = false;
};

struct LayoutOutput {
  Size<float> size{0.0f, 0.0f};          // border box
  Size<float> content_size{0.0f, 0.0f};  // scrollable overflow of the content
  // Distance from the border-box top to the first baseline, when it has one.
  std::optional<float> first_baseline;
};

}  // namespace pavona::engine
