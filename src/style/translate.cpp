// Translation of a LayoutStyle record into the engine's style: the only place
// where the texts of a style get a meaning, from the keyword tables generated
// from src/style/keywords.json. Keywords match byte for byte and
// case-sensitively (a Text is matched when it is made); an unrecognised text
// falls back to a fixed value per field.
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

constexpr std::size_t kKnownTextCount = keywords::kKnownTexts.size();

// What each known text means in one field: the value of its keyword in
// `table`, or `fallback` for a known text that is no keyword of the field.
template <typename E, std::size_t N>
constexpr std::array<E, kKnownTextCount> values_by_text(const std::array<keywords::Keyword<E>, N>& table, E fallback) {
  std::array<E, kKnownTextCount> values{};
  for (std::size_t i = 0; i < kKnownTextCount; ++i) {
    values[i] = fallback;
    for (const keywords::Keyword<E>& keyword : table) {
      if (keyword.text == keywords::kKnownTexts[i]) values[i] = keyword.value;
    }
  }
  return values;
}

// One field's meaning of every text: a known text's value, `fallback` for any other.
template <typename E>
struct FieldTexts {
  std::array<E, kKnownTextCount> values;
  E fallback;

  E operator()(const Text& text) const { return text.index() < kKnownTextCount ? values[text.index()] : fallback; }
};

template <typename E, std::size_t N>
constexpr FieldTexts<E> field_texts(const std::array<keywords::Keyword<E>, N>& table, E fallback) {
  return {values_by_text(table, fallback), fallback};
}

// A text field: `initial` when not given.
template <typename E>
E text_field(const FieldTexts<E>& texts, const std::optional<Text>& text, E initial) {
  return text ? texts(*text) : initial;
}

// A text field whose initial value (normal, or auto for align-self) the engine resolves.
template <typename E>
std::optional<E> alignment_field(const FieldTexts<E>& texts, const std::optional<Text>& text) {
  if (!text) return std::nullopt;
  return texts(*text);
}

using namespace keywords;
using engine::Display;
using engine::FlexDirection;
using engine::FlexWrap;
using engine::JustifyContent;
using engine::Overflow;
using engine::Position;
using LengthKind = Length::Kind;

constexpr auto kDisplayTexts = field_texts(kDisplayKeywords<Display>, kDisplayFallback<Display>);
constexpr auto kPositionTexts = field_texts(kPositionKeywords<Position>, kPositionFallback<Position>);
constexpr auto kOverflowTexts = field_texts(kOverflowKeywords<Overflow>, kOverflowFallback<Overflow>);
constexpr auto kFlexDirectionTexts =
    field_texts(kFlexDirectionKeywords<FlexDirection>, kFlexDirectionFallback<FlexDirection>);
constexpr auto kFlexWrapTexts = field_texts(kFlexWrapKeywords<FlexWrap>, kFlexWrapFallback<FlexWrap>);
constexpr auto kAlignItemsTexts = field_texts(kAlignItemsKeywords<AlignItems>, kAlignItemsFallback<AlignItems>);
constexpr auto kAlignSelfTexts = field_texts(kAlignSelfKeywords<AlignItems>, kAlignSelfFallback<AlignItems>);
constexpr auto kAlignContentTexts =
    field_texts(kAlignContentKeywords<AlignContent>, kAlignContentFallback<AlignContent>);
constexpr auto kJustifyContentTexts =
    field_texts(kJustifyContentKeywords<JustifyContent>, kJustifyContentFallback<JustifyContent>);
constexpr auto kUnitTexts = field_texts(kUnitKeywords<LengthKind>, kUnitFallback<LengthKind>);

Length length_of(const std::optional<Dimension>& dimension) {
  if (!dimension) return Length::auto_();
  switch (kUnitTexts(dimension->unit)) {
    case LengthKind::Auto:
      return Length::auto_();
    case LengthKind::Percent:
      return Length::percent(single(dimension->value) / 100.0f);
    case LengthKind::Fixed:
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

Text::Text(std::string_view text) {
  for (std::size_t i = 0; i < kKnownTextCount; ++i) {
    if (kKnownTexts[i] == text) {
      index_ = static_cast<std::uint8_t>(i);
      return;
    }
  }
}

Text Text::known(std::size_t index) {
  Text text;
  if (index < kKnownTextCount) text.index_ = static_cast<std::uint8_t>(index);
  return text;
}

std::optional<std::string_view> Text::known_text() const {
  if (index_ >= kKnownTextCount) return std::nullopt;
  return kKnownTexts[index_];
}

static_assert(kKnownTextCount < 0xff, "a Text holds the number of a known text in a byte, 0xff for others");
static_assert(
    [] {
      for (std::string_view text : kKnownTexts) {
        if (text.size() > Text::kMaxKnownBytes) return false;
      }
      return true;
    }(),
    "Text::kMaxKnownBytes is the length of the longest known text at least");

engine::Style translate(const LayoutStyle& style) {
  engine::Style result;
  result.display = text_field(kDisplayTexts, style.display, Display::Flex);
  result.position = text_field(kPositionTexts, style.position, Position::Relative);
  result.overflow_x = text_field(kOverflowTexts, style.overflow, Overflow::Visible);
  result.overflow_y = result.overflow_x;
  result.size = {length_of(style.width), length_of(style.height)};
  result.min_size = {length_of(style.min_width), length_of(style.min_height)};
  result.max_size = {length_of(style.max_width), length_of(style.max_height)};
  result.flex_direction = text_field(kFlexDirectionTexts, style.flex_direction, FlexDirection::Row);
  result.flex_wrap = text_field(kFlexWrapTexts, style.flex_wrap, FlexWrap::NoWrap);
  result.flex_grow = style.flex_grow ? single(*style.flex_grow) : 0.0f;
  result.flex_shrink = style.flex_shrink ? single(*style.flex_shrink) : 1.0f;
  result.flex_basis = length_of(style.flex_basis);
  result.align_items = alignment_field(kAlignItemsTexts, style.align_items);
  result.align_self = alignment_field(kAlignSelfTexts, style.align_self);
  result.align_content = alignment_field(kAlignContentTexts, style.align_content);
  result.justify_content = alignment_field(kJustifyContentTexts, style.justify_content);
  result.margin = edges_of<Length>(style.margin);
  result.padding = edges_of<LengthPercentage>(style.padding);
  result.border = edges_of<LengthPercentage>(style.border);
  result.gap = {gap_of(style.column_gap, style.gap), gap_of(style.row_gap, style.gap)};
  return result;
}

}  // namespace pavona::style
