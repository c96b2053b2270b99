// Translation of a LayoutStyle record into the engine's style: the only place
// where the texts of a style get a meaning, from the keyword tables generated
// from src/style/keywords.json. Keywords match byte for byte and
// case-sensitively; an unrecognised text falls back to a fixed value per field.
#include <array>
#include <cstddef>
#include <string_view>

#include "pavona_layout/keywords.h"  // generated from src/style/keywords.json
#include "pavona_layout/style.h"

namespace pavona::style {
namespace {

using engine::AlignContent;
using engine::AlignItems;
using engine::Length;
using engine::LengthPercentage;

// JavaScript numbers are doubles; every length of the engine is a float.
// Round to nearest; a finite double beyond float's range becomes an infinity.
float single(double value) { return static_cast<float>(value); }

// The value of a keyword of `table`, or `fallback` for any other text.
template <typename E, std::size_t N>
E keyword_value(const std::array<keywords::Keyword<E>, N>& table, std::string_view text, E fallback) {
  for (const keywords::Keyword<E>& keyword : table) {
    if (keyword.text == text) return keyword.value;
  }
  return fallback;
}

// A text field: `initial` when not given.
template <typename E, std::size_t N>
E text_field(const std::array<keywords::Keyword<E>, N>& table, E fallback, const std::optional<std::string>& text,
             E initial) {
  return text ? keyword_value(table, *text, fallback) : initial;
}

// A text field whose initial value (normal, or auto for align-self) the engine resolves.
template <typename E, std::size_t N>
std::optional<E> alignment_field(const std::array<keywords::Keyword<E>, N>& table, E fallback,
                                 const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return keyword_value(table, *text, fallback);
}

Length length_of(const std::optional<Dimension>& dimension) {
  if (!dimension) return Length::auto_();
  using Kind = Length::Kind;
  switch (keyword_value(keywords::kUnitKeywords<Kind>, dimension->unit, keywords::kUnitFallback<Kind>)) {
    case Kind::Auto:
      return Length::auto_();
    case Kind::Percent:
      return Length::percent(single(dimension->value) / 100.0f);
    case Kind::Fixed:
      break;
  }
  return Length::fixed(single(dimension->value));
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
  using namespace keywords;
  using engine::Display;
  using engine::FlexDirection;
  using engine::FlexWrap;
  using engine::JustifyContent;
  using engine::Overflow;
  using engine::Position;
  engine::Style result;
  result.display = text_field(kDisplayKeywords<Display>, kDisplayFallback<Display>, style.display, Display::Flex);
  result.position =
      text_field(kPositionKeywords<Position>, kPositionFallback<Position>, style.position, Position::Relative);
  result.overflow_x =
      text_field(kOverflowKeywords<Overflow>, kOverflowFallback<Overflow>, style.overflow, Overflow::Visible);
  result.overflow_y = result.overflow_x;
  result.size = {length_of(style.width), length_of(style.height)};
  result.min_size = {length_of(style.min_width), length_of(style.min_height)};
  result.max_size = {length_of(style.max_width), length_of(style.max_height)};
  result.flex_direction = text_field(kFlexDirectionKeywords<FlexDirection>, kFlexDirectionFallback<FlexDirection>,
                                     style.flex_direction, FlexDirection::Row);
  result.flex_wrap =
      text_field(kFlexWrapKeywords<FlexWrap>, kFlexWrapFallback<FlexWrap>, style.flex_wrap, FlexWrap::NoWrap);
  result.flex_grow = style.flex_grow ? single(*style.flex_grow) : 0.0f;
  result.flex_shrink = style.flex_shrink ? single(*style.flex_shrink) : 1.0f;
  result.flex_basis = length_of(style.flex_basis);
  result.align_items =
      alignment_field(kAlignItemsKeywords<AlignItems>, kAlignItemsFallback<AlignItems>, style.align_items);
  result.align_self = alignment_field(kAlignSelfKeywords<AlignItems>, kAlignSelfFallback<AlignItems>, style.align_self);
  result.align_content =
      alignment_field(kAlignContentKeywords<AlignContent>, kAlignContentFallback<AlignContent>, style.align_content);
  result.justify_content = alignment_field(kJustifyContentKeywords<JustifyContent>,
                                           kJustifyContentFallback<JustifyContent>, style.justify_content);
  result.margin = edges_of<Length>(style.margin);
  result.padding = edges_of<LengthPercentage>(style.padding);
  result.border = edges_of<LengthPercentage>(style.border);
  result.gap = {gap_of(style.column_gap, style.gap), gap_of(style.row_gap, style.gap)};
  return result;
}

}  // namespace pavona::style
