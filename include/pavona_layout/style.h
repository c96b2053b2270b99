// The style model: LayoutStyle, Edges and Dimension records as read from
// JavaScript, and their translation into the engine's style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pavona_layout/engine.h"
#include "pavona_layout/style_fields.h"  // generated from src/style/style_fields.json

namespace pavona::style {

// A text of a style, kept as all that its translation depends on: which of
// the known texts (keywords::kKnownTexts, every keyword and a few other common
// texts) it is byte for byte, or that it is none of them. Every keyword is a
// known text, so any other text takes its field's fallback. A plain value:
// reading a style allocates nothing for its texts.
class Text {
 public:
  // No known text is longer: a longer text is some other text.
  static constexpr std::size_t kMaxKnownBytes = 31;

  // Some text that is none of the known ones.
  constexpr Text() = default;
  // The text, matched byte for byte and case-sensitively.
  Text(std::string_view text);                                     // NOLINT(google-explicit-constructor)
  Text(const char* text) : Text(std::string_view(text)) {}         // NOLINT(google-explicit-constructor)
  Text(const std::string& text) : Text(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
  // Known text number `index` of keywords::kKnownTexts; another number gives some other text.
  static Text known(std::size_t index);

  // The number of the known text; for another text a number that no known text has.
  std::size_t index() const { return index_; }
  // The known text, or none for another text.
  std::optional<std::string_view> known_text() const;

 private:
  static constexpr std::uint8_t kOther = 0xff;
  std::uint8_t index_ = kOther;
};

struct Dimension {
  double value = 0.0;
  Text unit;
};

struct Edges {
  std::optional<double> top;
  std::optional<double> right;
  std::optional<double> bottom;
  std::optional<double> left;
};

// Every field is optional: empty means "not given". Fields are in the order
// in which they are read from a JavaScript object: the order and the kind of
// every field are src/style/style_fields.json's, made into
// PAVONA_STYLE_FIELDS by the build.
struct LayoutStyle {
#define PAVONA_LAYOUT_STYLE_MEMBER(js_name, member, Type) std::optional<Type> member;
  PAVONA_STYLE_FIELDS(PAVONA_LAYOUT_STYLE_MEMBER)
#undef PAVONA_LAYOUT_STYLE_MEMBER
};

// Gives every text its meaning: keywords, units, fallbacks and defaults.
// Pure and total: every record translates.
engine::Style translate(const LayoutStyle& style);

}  // namespace pavona::style
