// The translation of LayoutStyle records: every keyword table with its
// fallback and its "not given" value, lengths, edges, gaps and flex factors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "pavona_layout/style.h"

namespace pavona::style {
namespace {

using engine::AlignContent;
using engine::AlignItems;
using engine::JustifyContent;
using engine::Length;
using engine::LengthPercentage;

// One row of a keyword table. V is the plain enum where a missing text still yields a value, and
// an optional enum where a missing text has to stay empty in the result.
template <typename V>
struct KeywordCase {
  // A missing text and an empty string are different inputs: in the flex direction table the first
  // gives Row and the second gives Column.
  std::optional<std::string> text;  // empty: not given
  V expected;
};

// Runs each row through translate() and compares what comes out. The field is a pointer to the
// LayoutStyle member to fill, and read picks the matching part of the engine style. V cannot be
// deduced from a braced list, so tests that write their rows inline name it explicitly, while
// tests that pass a named vector leave it out.
template <typename V, typename Field, typename Read>
void expect_table(const std::vector<KeywordCase<V>>& cases, Field field, Read read) {
  for (const auto& c : cases) {
    // A fresh style for each row keeps the other fields not given, so no value leaks from one row
    // into the next.
    LayoutStyle style;
    style.*field = c.text;
    // The text is printed in quotes so that a trailing space or an empty string shows up in a
    // failure. EXPECT rather than ASSERT lets the remaining rows run.
    EXPECT_EQ(read(translate(style)), c.expected) << "text: " << (c.text ? "\"" + *c.text + "\"" : "not given");
  }
}

TEST(StyleTranslation, EmptyStyleGivesTheDefaults) {
  const engine::Style s = translate(LayoutStyle{});
  EXPECT_EQ(s.display, engine::Display::Flex);
  EXPECT_EQ(s.position, engine::Position::Relative);
  EXPECT_EQ(s.overflow_x, engine::Overflow::Visible);
  EXPECT_EQ(s.overflow_y, engine::Overflow::Visible);
  // Sizes that are not given become auto, not zero, unlike the margins, padding, borders and gaps
  // checked further down.
  for (const Length& l : {s.size.width, s.size.height, s.min_size.width, s.min_size.height, s.max_size.width,
                          s.max_size.height, s.flex_basis}) {
    EXPECT_TRUE(l.is_auto());
  }
  EXPECT_EQ(s.flex_direction, engine::FlexDirection::Row);
  EXPECT_EQ(s.flex_wrap, engine::FlexWrap::NoWrap);
  EXPECT_EQ(s.flex_grow, 0.0f);
  EXPECT_EQ(s.flex_shrink, 1.0f);
  // The alignment fields stay empty instead of taking a keyword, so the engine style still records
  // that nothing was given.
  EXPECT_FALSE(s.align_items.has_value());
  EXPECT_FALSE(s.align_self.has_value());
  EXPECT_FALSE(s.align_content.has_value());
  EXPECT_FALSE(s.justify_content.has_value());
  // Margins use Length, which can also be auto, so this pins a missing margin to a fixed zero.
  // Padding, border and gap use LengthPercentage and need their own zero.
  const engine::Edges<Length> zero_margin{Length::fixed(0), Length::fixed(0), Length::fixed(0), Length::fixed(0)};
  const auto zero = LengthPercentage::fixed(0);
  EXPECT_EQ(s.margin, zero_margin);
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(s.padding, (engine::Edges<LengthPercentage>{zero, zero, zero, zero}));
  EXPECT_EQ(s.border, (engine::Edges<LengthPercentage>{zero, zero, zero, zero}));
  EXPECT_EQ(s.gap, (engine::Size<LengthPercentage>{zero, zero}));
  // Compares the whole struct, so the test fails if the engine defaults and the translation of an
  // empty style drift apart, even in a field that has no check of its own above.
  EXPECT_EQ(s, engine::Style{}) << "the engine's own defaults are the translation of {}";
}

// Matching is case-sensitive: "Absolute" is treated like any unknown word and gives Relative, the
// same as no text.
TEST(StyleTranslation, Position) {
  expect_table<engine::Position>({{std::nullopt, engine::Position::Relative},
                                  {"absolute", engine::Position::Absolute},
                                  {"relative", engine::Position::Relative},
                                  {"Absolute", engine::Position::Relative},
                                  {"fixed", engine::Position::Relative}},
                                 &LayoutStyle::position, [](const engine::Style& s) { return s.position; });
}

// Text is neither trimmed nor lowercased before it is matched, so "grid " and "Grid" both fall
// back to Flex. So does "block", which has no counterpart here.
TEST(StyleTranslation, Display) {
  expect_table<engine::Display>({{std::nullopt, engine::Display::Flex},
                                 {"none", engine::Display::None},
                                 {"grid", engine::Display::Grid},
                                 {"flex", engine::Display::Flex},
                                 {"block", engine::Display::Flex},
                                 {"Grid", engine::Display::Flex},
                                 {"grid ", engine::Display::Flex},
                                 {"", engine::Display::Flex}},
                                &LayoutStyle::display, [](const engine::Style& s) { return s.display; });
}

TEST(StyleTranslation, OverflowSetsBothAxes) {
  // The single overflow text feeds two engine fields, so the same table is read once per axis.
  // Reading only one would let a translation that forgets the other axis pass.
  const std::vector<KeywordCase<engine::Overflow>> cases{
      {std::nullopt, engine::Overflow::Visible}, {"hidden", engine::Overflow::Hidden},
      {"scroll", engine::Overflow::Scroll},      {"visible", engine::Overflow::Visible},
      {"clip", engine::Overflow::Visible},       {"auto", engine::Overflow::Visible}};
  expect_table(cases, &LayoutStyle::overflow, [](const engine::Style& s) { return s.overflow_x; });
  expect_table(cases, &LayoutStyle::overflow, [](const engine::Style& s) { return s.overflow_y; });
}

// Here the fallback differs from the value for a missing text: nothing given means Row, but
// unrecognised text such as "col" or "Row" means Column. Handling the two cases through one
// default would break one of these rows.
TEST(StyleTranslation, FlexDirectionFallsBackToColumn) {
  expect_table<engine::FlexDirection>({{std::nullopt, engine::FlexDirection::Row},
                                       {"row", engine::FlexDirection::Row},
                                       {"row-reverse", engine::FlexDirection::RowReverse},
                                       {"column-reverse", engine::FlexDirection::ColumnReverse},
                                       {"column", engine::FlexDirection::Column},
                                       {"col", engine::FlexDirection::Column},
                                       {"", engine::FlexDirection::Column},
                                       {"Row", engine::FlexDirection::Column}},
                                      &LayoutStyle::flex_direction,
                                      [](const engine::Style& s) { return s.flex_direction; });
}

TEST(StyleTranslation, FlexWrap) {
  expect_table<engine::FlexWrap>({{std::nullopt, engine::FlexWrap::NoWrap},
                                  {"wrap", engine::FlexWrap::Wrap},
                                  {"wrap-reverse", engine::FlexWrap::WrapReverse},
                                  {"nowrap", engine::FlexWrap::NoWrap},
                                  {"WRAP", engine::FlexWrap::NoWrap}},
                                 &LayoutStyle::flex_wrap, [](const engine::Style& s) { return s.flex_wrap; });
}

// Shared by align_items and align_self. A missing text stays empty, while unrecognised text
// becomes an actual Stretch, so "auto", "normal" and the capitalised "Center" all end in the same
// value.
const std::vector<KeywordCase<std::optional<AlignItems>>> kAlignItemsCases{
    {std::nullopt, std::nullopt},       {"flex-start", AlignItems::FlexStart}, {"start", AlignItems::FlexStart},
    {"flex-end", AlignItems::FlexEnd},  {"end", AlignItems::FlexEnd},          {"center", AlignItems::Center},
    {"baseline", AlignItems::Baseline}, {"stretch", AlignItems::Stretch},      {"auto", AlignItems::Stretch},
    {"normal", AlignItems::Stretch},    {"Center", AlignItems::Stretch}};

TEST(StyleTranslation, AlignItems) {
  expect_table(kAlignItemsCases, &LayoutStyle::align_items, [](const engine::Style& s) { return s.align_items; });
}

// For align_self, "auto" does not turn into the empty value that a missing text gives; it becomes
// Stretch, which is a set value.
TEST(StyleTranslation, AlignSelfSharesTheTableAndAutoMeansStretch) {
  expect_table(kAlignItemsCases, &LayoutStyle::align_self, [](const engine::Style& s) { return s.align_self; });
}

// The keyword set is not the one used for items: "baseline" is unknown here and falls back to
// Stretch, whereas the align_items table maps it to Baseline.
TEST(StyleTranslation, AlignContent) {
  expect_table<std::optional<AlignContent>>({{std::nullopt, std::nullopt},
                                             {"flex-start", AlignContent::FlexStart},
                                             {"start", AlignContent::FlexStart},
                                             {"flex-end", AlignContent::FlexEnd},
                                             {"end", AlignContent::FlexEnd},
                                             {"center", AlignContent::Center},
                                             {"space-between", AlignContent::SpaceBetween},
                                             {"space-around", AlignContent::SpaceAround},
                                             {"space-evenly", AlignContent::SpaceEvenly},
                                             {"stretch", AlignContent::Stretch},
                                             {"baseline", AlignContent::Stretch},
                                             {"", AlignContent::Stretch}},
                                            &LayoutStyle::align_content,
                                            [](const engine::Style& s) { return s.align_content; });
}

// The fallback is FlexStart, not Stretch as for align_content, so "stretch" and "left" both land
// on FlexStart. A missing text still stays empty.
TEST(StyleTranslation, JustifyContentFallsBackToFlexStart) {
  expect_table<std::optional<JustifyContent>>({{std::nullopt, std::nullopt},
                                               {"flex-start", JustifyContent::FlexStart},
                                               {"start", JustifyContent::FlexStart},
                                               {"stretch", JustifyContent::FlexStart},
                                               {"flex-end", JustifyContent::FlexEnd},
                                               {"end", JustifyContent::FlexEnd},
                                               {"center", JustifyContent::Center},
                                               {"space-between", JustifyContent::SpaceBetween},
                                               {"space-around", JustifyContent::SpaceAround},
                                               {"space-evenly", JustifyContent::SpaceEvenly},
                                               {"left", JustifyContent::FlexStart}},
                                              &LayoutStyle::justify_content,
                                              [](const engine::Style& s) { return s.justify_content; });
}

TEST(StyleTranslation, DimensionUnits) {
  struct Case {
    double value;
    std::string unit;
    Length expected;
  };
  // A "%" value is divided by 100, so 50 becomes 0.5. The unit "auto" discards the number. Every
  // other unit in these rows, including "em", "PX" and the empty string, keeps the number as a
  // fixed length, and negative values pass through unchanged. Expected values are written in
  // single precision because the comparison is exact.
  const std::vector<Case> cases{
      {50, "%", Length::percent(0.5f)}, {50, "px", Length::fixed(50)}, {50, "em", Length::fixed(50)},
      {50, "", Length::fixed(50)},      {50, "PX", Length::fixed(50)}, {50, "auto", Length::auto_()},
      {50, "Auto", Length::fixed(50)},  {-3, "px", Length::fixed(-3)}, {33.3, "%", Length::percent(33.3f / 100.0f)},
      {0.1, "px", Length::fixed(0.1f)},
  };
  using Field = std::optional<Dimension> LayoutStyle::*;
  using Read = Length (*)(const engine::Style&);
  // Pairs each input member with the place where its result must appear, which catches crossed
  // fields such as a minimum written to a maximum. The lambdas capture nothing, so they convert to
  // the plain function pointer type Read.
  const std::vector<std::pair<Field, Read>> fields{
      {&LayoutStyle::width, [](const engine::Style& s) { return s.size.width; }},
      {&LayoutStyle::height, [](const engine::Style& s) { return s.size.height; }},
      {&LayoutStyle::min_width, [](const engine::Style& s) { return s.min_size.width; }},
      {&LayoutStyle::min_height, [](const engine::Style& s) { return s.min_size.height; }},
      {&LayoutStyle::max_width, [](const engine::Style& s) { return s.max_size.width; }},
      {&LayoutStyle::max_height, [](const engine::Style& s) { return s.max_size.height; }},
      {&LayoutStyle::flex_basis, [](const engine::Style& s) { return s.flex_basis; }},
  };
  // Runs all 7 fields against all 10 cases, 70 translations in total. The loop uses an index
  // because the failure message identifies the field by its position in the list above.
  for (std::size_t f = 0; f < fields.size(); ++f) {
    for (const Case& c : cases) {
      LayoutStyle style;
      // The subscript and member access bind tighter than the pointer-to-member operator, so
      // fields[f].first is looked up first and then applied to style.
      style.*fields[f].first = Dimension{c.value, c.unit};
      const Length got = fields[f].second(translate(style));
      EXPECT_EQ(got, c.expected) << "field " << f << ", " << c.value << " \"" << c.unit << "\"";
    }
  }
}

TEST(StyleTranslation, PercentIsNarrowedBeforeDividing) {
  // The value goes to single precision first, then is divided in single precision.
  LayoutStyle style;
  // 0.7 is a value that tells the two orders apart: dividing in double precision and narrowing
  // afterwards gives the next float up, so the exact comparison below would fail.
  style.width = Dimension{0.7, "%"};
  const float expected = static_cast<float>(0.7) / 100.0f;
  EXPECT_EQ(translate(style).size.width.value, expected);
}

TEST(StyleTranslation, NumbersAreNotRangeChecked) {
  LayoutStyle style;
  // 1e300 is far above the largest finite float, about 3.4e38, so narrowing gives infinity instead
  // of a clamped value or an error.
  style.width = Dimension{1e300, "px"};
  style.height = Dimension{-1e300, "px"};
  style.min_width = Dimension{std::numeric_limits<double>::quiet_NaN(), "px"};
  style.flex_grow = -2;
  style.flex_shrink = std::numeric_limits<double>::infinity();
  const engine::Style s = translate(style);
  EXPECT_EQ(s.size.width.value, std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.size.height.value, -std::numeric_limits<float>::infinity());
  // NaN compares unequal even to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(s.min_size.width.value));
  EXPECT_EQ(s.flex_grow, -2.0f);
  EXPECT_EQ(s.flex_shrink, std::numeric_limits<float>::infinity());
}

// The two edge types order their sides differently, so the values change position. A padding of 1,
// 2, 3, 4 comes out as 4, 2, 1, 3: the first input moves to third place, the second stays, the
// third goes last and the fourth comes first.
TEST(StyleTranslation, EdgesMapSideBySideAndMissingSidesAreZero) {
  LayoutStyle style;
  style.margin = Edges{10, std::nullopt, std::nullopt, std::nullopt};
  style.padding = Edges{1, 2, 3, 4};
  // Edges that are given but have no sides set must yield the same zeros as edges that are not
  // given at all.
  style.border = Edges{};
  const engine::Style s = translate(style);
  EXPECT_EQ(s.margin, (engine::Edges<Length>{Length::fixed(0), Length::fixed(0), Length::fixed(10), Length::fixed(0)}));
  EXPECT_EQ(s.padding, (engine::Edges<LengthPercentage>{LengthPercentage::fixed(4), LengthPercentage::fixed(2),
                                                        LengthPercentage::fixed(1), LengthPercentage::fixed(3)}));
  const auto zero = LengthPercentage::fixed(0);
  EXPECT_EQ(s.border, (engine::Edges<LengthPercentage>{zero, zero, zero, zero}));
}

TEST(StyleTranslation, Gaps) {
  struct Case {
    std::optional<double> gap, column_gap, row_gap;
    float columns, rows;
  };
  // The specific gap wins over the general one on its own axis, and zero is used when neither is
  // given. With gap 10 and column gap 4, columns get 4 and rows fall back to 10; a row gap of 6
  // alone leaves the columns at 0.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, std::nullopt, 0, 0},
      {10, 4, std::nullopt, 4, 10},
      {std::nullopt, std::nullopt, 6, 0, 6},
      {10, std::nullopt, std::nullopt, 10, 10},
      {10, 1, 2, 1, 2},
  };
  for (const Case& c : cases) {
    LayoutStyle style;
    style.gap = c.gap;
    style.column_gap = c.column_gap;
    style.row_gap = c.row_gap;
    const engine::Style s = translate(style);
    // The column gap is stored as the width and the row gap as the height. The rows with unequal
    // values would expose a swap.
    EXPECT_EQ(s.gap.width, LengthPercentage::fixed(c.columns));
    EXPECT_EQ(s.gap.height, LengthPercentage::fixed(c.rows));
  }
}

TEST(StyleTranslation, FlexFactors) {
  LayoutStyle style;
  style.flex_grow = 2.5;
  // An explicit zero must survive: treating it as not given would bring back the default shrink
  // factor of 1.
  style.flex_shrink = 0;
  const engine::Style s = translate(style);
  EXPECT_EQ(s.flex_grow, 2.5f);
  EXPECT_EQ(s.flex_shrink, 0.0f);
}

}  // namespace
}  // namespace pavona::style
