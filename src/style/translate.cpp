// Translation of a LayoutStyle record into the engine's style: the only place
// where the texts of a style get a meaning. Keywords match byte for byte and
// case-sensitively; an unrecognised text falls back to a fixed value per field.
#include <string_view>

#include "pavona_layout/style.h"

namespace pavona::style {
namespace {

using engine::AlignContent;
using engine::AlignItems;
using engine::JustifyContent;
using engine::Length;
using engine::LengthPercentage;

// JavaScript numbers are doubles; every length of the engine is a float.
// Round to nearest; a finite double beyond float's range becomes an infinity.
float single(double value) { return static_cast<float>(value); }

engine::Position position_of(const std::optional<std::string>& text) {
  if (text && *text == "absolute") return engine::Position::Absolute;
  return engine::Position::Relative;
}

engine::Display display_of(const std::optional<std::string>& text) {
  if (!text) return engine::Display::Flex;
  if (*text == "none") return engine::Display::None;
  if (*text == "grid") return engine::Display::Grid;
  return engine::Display::Flex;  // "flex", "block" and anything else
}

engine::Overflow overflow_of(const std::optional<std::string>& text) {
  if (!text) return engine::Overflow::Visible;
  if (*text == "hidden") return engine::Overflow::Hidden;
  if (*text == "scroll") return engine::Overflow::Scroll;
  return engine::Overflow::Visible;
}

engine::FlexDirection flex_direction_of(const std::optional<std::string>& text) {
  if (!text) return engine::FlexDirection::Row;
  if (*text == "row") return engine::FlexDirection::Row;
  if (*text == "row-reverse") return engine::FlexDirection::RowReverse;
  if (*text == "column-reverse") return engine::FlexDirection::ColumnReverse;
  return engine::FlexDirection::Column;  // "column" and anything else
}

engine::FlexWrap flex_wrap_of(const std::optional<std::string>& text) {
  if (!text) return engine::FlexWrap::NoWrap;
  if (*text == "wrap") return engine::FlexWrap::Wrap;
  if (*text == "wrap-reverse") return engine::FlexWrap::WrapReverse;
  return engine::FlexWrap::NoWrap;
}

// align-items and align-self share one table; not given means the CSS initial
// value (normal, or auto for align-self), which the engine resolves.
std::optional<AlignItems> align_items_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = *text;
  if (t == "flex-start" || t == "start") return AlignItems::FlexStart;
  if (t == "flex-end" || t == "end") return AlignItems::FlexEnd;
  if (t == "center") return AlignItems::Center;
  if (t == "baseline") return AlignItems::Baseline;
  return AlignItems::Stretch;  // "stretch", "auto" and anything else
}

// The distribution keywords shared by align-content and justify-content.
template <typename Keyword>
std::optional<Keyword> distribution_of(std::string_view t) {
  if (t == "flex-end" || t == "end") return Keyword::FlexEnd;
  if (t == "center") return Keyword::Center;
  if (t == "space-between") return Keyword::SpaceBetween;
  if (t == "space-around") return Keyword::SpaceAround;
  if (t == "space-evenly") return Keyword::SpaceEvenly;
  return std::nullopt;
}

std::optional<AlignContent> align_content_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (*text == "flex-start" || *text == "start") return AlignContent::FlexStart;
  return distribution_of<AlignContent>(*text).value_or(AlignContent::Stretch);
}

std::optional<JustifyContent> justify_content_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // "flex-start", "start", "stretch" and anything else
  return distribution_of<JustifyContent>(*text).value_or(JustifyContent::FlexStart);
}

Length length_of(const std::optional<Dimension>& dimension) {
  if (!dimension || dimension->unit == "auto") return Length::auto_();
  if (dimension->unit == "%") return Length::percent(single(dimension->value) / 100.0f);
  return Length::fixed(single(dimension->value));  // "px", "em", "" and any other unit
}

float side_of(const std::optional<double>& side) { return side ? single(*side) : 0.0f; }

template <typename L>
engine::Edges<L> edges_of(const std::optional<Edges>& edges) {
  if (!edges) return {L::fixed(0.0f), L::fixed(0.0f), L::fixed(0.0f), L::fixed(0.0f)};
  return {L::fixed(side_of(edges->left)), L::fixed(side_of(edges->right)), L::fixed(side_of(edges->top)),
          L::fixed(side_of(edges->bottom))};
}

LengthPercentage gap_of(const std::optional<double>& specific, const std::optional<double>& shorthand) {
  if (specific) return LengthPercentage::fixed(single(*specific));
  return LengthPercentage::fixed(side_of(shorthand));
}

}  // namespace

engine::Style translate(const LayoutStyle& style) {
  engine::Style result;
  result.display = display_of(style.display);
  result.position = position_of(style.position);
  result.overflow_x = overflow_of(style.overflow);
  result.overflow_y = result.overflow_x;
  result.size = {length_of(style.width), length_of(style.height)};
  result.min_size = {length_of(style.min_width), length_of(style.min_height)};
  result.max_size = {length_of(style.max_width), length_of(style.max_height)};
  result.flex_direction = flex_direction_of(style.flex_direction);
  result.flex_wrap = flex_wrap_of(style.flex_wrap);
  result.flex_grow = style.flex_grow ? single(*style.flex_grow) : 0.0f;
  result.flex_shrink = style.flex_shrink ? single(*style.flex_shrink) : 1.0f;
  result.flex_basis = length_of(style.flex_basis);
  result.align_items = align_items_of(style.align_items);
  result.align_self = align_items_of(style.align_self);
  result.align_content = align_content_of(style.align_content);
  result.justify_content = justify_content_of(style.justify_content);
  result.margin = edges_of<Length>(style.margin);
  result.padding = edges_of<LengthPercentage>(style.padding);
  result.border = edges_of<LengthPercentage>(style.border);
  result.gap = {gap_of(style.column_gap, style.gap), gap_of(style.row_gap, style.gap)};
  return result;
}

}  // namespace pavona::style
