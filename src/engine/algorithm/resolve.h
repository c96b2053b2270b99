// Resolving style values into used lengths.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "pavona_layout/engine.h"

namespace pavona::engine {

using OptionalSize = Size<std::optional<float>>;

// auto, or a percentage of an indefinite basis, resolves to nothing.
inline std::optional<float> resolve(Length length, std::optional<float> basis) {
  switch (length.kind) {
    case Length::Kind::Fixed:
      return length.value;
    case Length::Kind::Percent:
      if (basis) return length.value * *basis;
      return std::nullopt;
    case Length::Kind::Auto:
      return std::nullopt;
  }
  return std::nullopt;
}

// Padding, border widths and gaps: a percentage of an indefinite basis
// resolves to 0, and CSS has no negative values of them, so a negative one is
// used as 0 (the style keeps it as given). NaN and the infinities pass
// through, as for every other length.
inline float resolve(LengthPercentage length, std::optional<float> basis) {
  float value = 0.0f;
  if (length.kind == LengthPercentage::Kind::Fixed)
    value = length.value;
  else if (basis)
    value = length.value * *basis;
  return value < 0.0f && std::isfinite(value) ? 0.0f : value;
}

inline OptionalSize resolve(Size<Length> size, OptionalSize basis) {
  return {resolve(size.width, basis.width), resolve(size.height, basis.height)};
}

// Padding, border and margin percentages all resolve against the containing
// block's width (CSS Box Model), in both axes.
inline Edges<float> resolve(const Edges<LengthPercentage>& edges, std::optional<float> basis_width) {
  return {resolve(edges.left, basis_width), resolve(edges.right, basis_width), resolve(edges.top, basis_width),
          resolve(edges.bottom, basis_width)};
}

// Margins with auto resolved to 0 (callers that honour auto margins look at
// the style themselves).
inline Edges<float> resolve_margin(const Edges<Length>& margin, std::optional<float> basis_width) {
  return {resolve(margin.left, basis_width).value_or(0.0f), resolve(margin.right, basis_width).value_or(0.0f),
          resolve(margin.top, basis_width).value_or(0.0f), resolve(margin.bottom, basis_width).value_or(0.0f)};
}

inline float horizontal(const Edges<float>& e) { return e.left + e.right; }
inline float vertical(const Edges<float>& e) { return e.top + e.bottom; }
inline Size<float> sum(const Edges<float>& e) { return {horizontal(e), vertical(e)}; }

// CSS min/max clamping: the minimum wins over the maximum.
inline float clamp_size(float value, std::optional<float> min, std::optional<float> max) {
  if (max && value > *max) value = *max;
  if (min && value < *min) value = *min;
  return value;
}
inline std::optional<float> clamp_size(std::optional<float> value, std::optional<float> min, std::optional<float> max) {
  if (!value) return std::nullopt;
  return clamp_size(*value, min, max);
}

inline std::optional<float> minus(std::optional<float> value, float amount) {
  if (!value) return std::nullopt;
  return *value - amount;
}

inline AvailableSpace minus(AvailableSpace space, float amount) {
  if (space.is_definite()) return AvailableSpace::definite(space.value - amount);
  return space;
}

inline std::optional<float> definite_value(AvailableSpace space) {
  if (space.is_definite()) return space.value;
  return std::nullopt;
}

}  // namespace pavona::engine
