// CSS Box Alignment 3, as flex and grid layout share it: distributing free
// space across alignment subjects (5.3, with the fallbacks of 5.3 and 4.4),
// the offset of one box in its alignment container (6), and the arithmetic
// of a baseline-sharing group (9.3).
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "pavona_layout/engine.h"

namespace pavona::engine {

// The space before the first subject and between neighbouring subjects,
// measured from the edge where the subjects begin.
struct Distribution {
  float leading = 0;
  float between = 0;
};

// Content distribution along one axis for align-content or justify-content.
// `reversed`: the subjects begin at the end edge (a reversed flex axis), so
// start and end measure from the other side than flex-start and flex-end.
// stretch is the caller's to do; what is left aligns as flex-start. Without
// positive free space or enough subjects, space-between falls back to
// flex-start, space-around and space-evenly to safe center (the start edge
// when the subjects overflow).
template <typename Keyword>
Distribution distribute_free_space(Keyword keyword, float free_space, std::size_t count, bool reversed) {
  static_assert(std::is_same_v<Keyword, AlignContent> || std::is_same_v<Keyword, JustifyContent>);
  const auto safe_center = [&]() -> Distribution {
    if (free_space > 0) return {free_space / 2, 0.0f};
    return {reversed ? free_space : 0.0f, 0.0f};
  };
  switch (keyword) {
    case Keyword::Start:
      return {reversed ? free_space : 0.0f, 0.0f};
    case Keyword::End:
      return {reversed ? 0.0f : free_space, 0.0f};
    case Keyword::FlexStart:
    case Keyword::Stretch:
      return {};
    case Keyword::FlexEnd:
      return {free_space, 0.0f};
    case Keyword::Center:
      return {free_space / 2, 0.0f};
    case Keyword::SpaceBetween:
      if (free_space > 0 && count > 1) return {0.0f, free_space / static_cast<float>(count - 1)};
      return {};
    case Keyword::SpaceAround:
      if (free_space > 0 && count > 0) {
        const float share = free_space / static_cast<float>(count);
        return {share / 2, share};
      }
      return safe_center();
    case Keyword::SpaceEvenly:
      if (free_space > 0 && count > 0) {
        const float share = free_space / static_cast<float>(count + 1);
        return {share, share};
      }
      return safe_center();
  }
  return {};
}

// CSS Box Alignment 6: the offset of a box from the start edge of its
// alignment container, for the physical alignment it ends up with. A box
// that stretched, or one whose stretch min and max sizes stopped, aligns to
// the start; a baseline-aligned box is moved by its group's shim.
inline float self_alignment_offset(AlignItems alignment, float free_space, float baseline_shim) {
  switch (alignment) {
    case AlignItems::Start:
    case AlignItems::FlexStart:
    case AlignItems::Stretch:
      return 0.0f;
    case AlignItems::End:
    case AlignItems::FlexEnd:
      return free_space;
    case AlignItems::Center:
      return free_space / 2;
    case AlignItems::Baseline:
      return baseline_shim;
  }
  return 0.0f;
}

// CSS Box Alignment 6.1: align-self auto takes the container's align-items;
// normal behaves as stretch for flex and grid items.
inline AlignItems used_align_self(const Style& container, const Style& item) {
  if (item.align_self) return *item.align_self;
  return container.align_items.value_or(AlignItems::Stretch);
}

// A baseline-sharing group (CSS Box Alignment 9.3): its members line up
// their baselines. Ascent is a member's extent before its baseline, descent
// after it (both of its margin box). Each member is shimmed by the space
// that brings its ascent to the group's largest.
struct BaselineGroup {
  bool empty = true;
  float max_ascent = 0;
  float max_descent = 0;

  void add(float ascent, float descent) {
    max_ascent = empty ? ascent : std::max(max_ascent, ascent);
    max_descent = empty ? descent : std::max(max_descent, descent);
    empty = false;
  }
  // The group's size in the alignment axis once its baselines line up.
  float extent() const { return max_ascent + max_descent; }
  float shim(float ascent) const { return max_ascent - ascent; }
};

}  // namespace pavona::engine
