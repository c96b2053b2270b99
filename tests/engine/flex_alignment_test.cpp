// CSS Flexbox 9.5 and 9.6 on small lines: where main-axis alignment puts the
// items of a line (auto margins, justify-content, gaps, a reversed axis),
// where each item sits in its line's cross axis (align-self, auto margins,
// wrap-reverse), and where align-content puts the lines. Expected values
// follow from the standard's definitions of each step.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {
namespace {

// Two items of main sizes 20 and 30 in a line of 100, unless a case says
// otherwise. Margins are physical: before is left (or top), after right.
TEST(FlexMainAxisAlignment, AutoMarginsThenJustifyContent) {
  using J = JustifyContent;
  // Every member has a default, so a row writes {} for an item without margins, and {0, 0, true}
  // makes only the before margin auto.
  struct Margins {
    float before = 0, after = 0;
    bool auto_before = false, auto_after = false;
  };
  struct Case {
    const char* name;
    J justify;
    // A reversed axis fills the line from its right edge, yet offsets are still measured from the
    // left: sizes 20 and 30 then land at 100 - 20 = 80 and 80 - 30 = 50.
    bool reversed;
    float gap;
    std::vector<float> sizes;
    // Needs one entry for each entry of sizes, because the loop below indexes both with the same i
    // and checks no bounds.
    std::vector<Margins> margins;
    // Border-box positions, so an item's own margin lies outside them: margins 5 and 3 on the
    // first item give 5, then 5 + 20 + 3 = 28 for the second.
    std::vector<float> offsets;
  };
  // Sizes 20 and 30 leave 50 free in the line. A gap of 10 cuts that to 40, which space-between
  // adds back between the items, so the second still starts at 20 + 10 + 40 = 70. In the reversed
  // row with margins the first item starts at 100 - 3 - 20 = 77 and the second at 77 - 5 - 30 =
  // 42. Two items of 60 overflow by 20, and center puts half of that before the first, hence -10.
  const Case cases[] = {
      {"flex-start packs at the left", J::FlexStart, false, 0, {20, 30}, {{}, {}}, {0, 20}},
      {"flex-end packs at the right", J::FlexEnd, false, 0, {20, 30}, {{}, {}}, {50, 70}},
      {"center", J::Center, false, 0, {20, 30}, {{}, {}}, {25, 45}},
      {"space-between", J::SpaceBetween, false, 0, {20, 30}, {{}, {}}, {0, 70}},
      {"a reversed axis starts at the right", J::FlexStart, true, 0, {20, 30}, {{}, {}}, {80, 50}},
      {"flex-end of a reversed axis is the left", J::FlexEnd, true, 0, {20, 30}, {{}, {}}, {30, 0}},
      {"gaps come between items", J::FlexStart, false, 10, {20, 30}, {{}, {}}, {0, 30}},
      {"space-between adds to the gap", J::SpaceBetween, false, 10, {20, 30}, {{}, {}}, {0, 70}},
      {"margins push their item and the next", J::FlexStart, false, 0, {20, 30}, {{5, 3}, {}}, {5, 28}},
      {"a reversed axis meets the right margin first", J::FlexStart, true, 0, {20, 30}, {{5, 3}, {}}, {77, 42}},
      {"an auto margin takes all free space", J::Center, false, 0, {20, 30}, {{0, 0, true}, {}}, {50, 70}},
      {"two auto margins share it", J::Center, false, 0, {20, 30}, {{0, 0, true, true}, {}}, {25, 70}},
      {"auto margins on both items", J::FlexEnd, false, 0, {20, 30}, {{0, 0, false, true}, {0, 0, true}}, {0, 70}},
      {"auto margins take no negative space: justify applies",
       J::Center,
       false,
       0,
       {60, 60},
       {{0, 0, true}, {}},
       {-10, 50}},
      {"overflowing flex-start", J::FlexStart, false, 0, {60, 60}, {{}, {}}, {0, 60}},
  };
  for (const Case& c : cases) {
    // All rows share the assertions below, so the trace is what tells which row failed.
    SCOPED_TRACE(c.name);
    std::vector<FlexItem> items(c.sizes.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The sizes go in as already resolved, so the result depends on alignment alone.
      items[i].target_main_size = c.sizes[i];
      items[i].margin_main_before = c.margins[i].before;
      items[i].margin_main_after = c.margins[i].after;
      items[i].auto_main_before = c.margins[i].auto_before;
      items[i].auto_main_after = c.margins[i].auto_after;
    }
    align_main_axis(items, 100, c.gap, c.justify, c.reversed);
    std::vector<float> offsets;
    for (const FlexItem& item : items) offsets.push_back(item.offset_main);
    // Exact equality works here because every expected offset is a whole number that float
    // represents exactly; it also compares the number of items.
    EXPECT_EQ(offsets, c.offsets);
  }
}

// One item of cross size 20 in a line of cross size 50 that starts at 10.
TEST(FlexCrossAxisAlignment, AlignSelfAndAutoMarginsInTheLine) {
  using A = AlignItems;
  struct Case {
    const char* name;
    A align_self;
    bool wrap_reverse;
    float cross_size;
    float margin_before, margin_after;
    bool auto_before, auto_after;
    // Counts the line's own start of 10, so an item at the line's start edge is expected at 10,
    // not 0.
    float offset;
  };
  // The free space is 50 - 20 = 30. Margins of 4 and 2 move flex-start to 10 + 4 = 14 and flex-end
  // to 10 + 50 - 2 - 20 = 38. The rows with auto margins mostly use flex-end, which would give 40
  // if it still applied; in the overflowing row it would give 0 instead of 10.
  const Case cases[] = {
      {"flex-start", A::FlexStart, false, 20, 0, 0, false, false, 10},
      {"flex-end", A::FlexEnd, false, 20, 0, 0, false, false, 40},
      {"center", A::Center, false, 20, 0, 0, false, false, 25},
      {"stretch aligns what is left to the start", A::Stretch, false, 20, 0, 0, false, false, 10},
      {"wrap-reverse swaps flex-start", A::FlexStart, true, 20, 0, 0, false, false, 40},
      {"wrap-reverse swaps flex-end", A::FlexEnd, true, 20, 0, 0, false, false, 10},
      {"wrap-reverse keeps center", A::Center, true, 20, 0, 0, false, false, 25},
      {"margins: flex-start", A::FlexStart, false, 20, 4, 2, false, false, 14},
      {"margins: flex-end", A::FlexEnd, false, 20, 4, 2, false, false, 38},
      {"an auto margin before takes the free space", A::FlexStart, false, 20, 0, 0, true, false, 40},
      {"two auto margins centre the item", A::FlexEnd, false, 20, 0, 0, true, true, 25},
      {"an auto margin after keeps it at the start", A::FlexEnd, false, 20, 0, 0, false, true, 10},
      {"auto margins in an overflowing line are 0, align-self ignored", A::FlexEnd, false, 60, 0, 0, true, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlexItem> items(1);
    FlexItem& item = items[0];
    item.align_self = c.align_self;
    item.target_cross_size = c.cross_size;
    item.margin_cross_before = c.margin_before;
    item.margin_cross_after = c.margin_after;
    item.auto_cross_before = c.auto_before;
    item.auto_cross_after = c.auto_after;
    FlexLine line;
    // The end index is one past the line's last item, so 1 covers the single item.
    line.end = 1;
    line.cross_size = 50;
    line.offset_cross = 10;
    align_items_in_line(items, line, c.wrap_reverse);
    EXPECT_EQ(item.offset_cross, c.offset);
  }
}

// Lines of cross sizes 20 and 30 in a container of inner cross size 100.
TEST(FlexLineAlignment, AlignContentPlacesTheLines) {
  using C = AlignContent;
  struct Case {
    const char* name;
    // An empty value stands for normal, the case where the style sets no align-content.
    std::optional<C> align_content;
    bool wrap, wrap_reverse;
    float gap;
    std::vector<float> sizes;
    std::vector<float> offsets;
  };
  const Case cases[] = {
      {"a single-line container ignores align-content", C::Center, false, false, 0, {20}, {0}},
      {"flex-start", C::FlexStart, true, false, 0, {20, 30}, {0, 20}},
      {"flex-end", C::FlexEnd, true, false, 0, {20, 30}, {50, 70}},
      {"center", C::Center, true, false, 0, {20, 30}, {25, 45}},
      {"space-between", C::SpaceBetween, true, false, 0, {20, 30}, {0, 70}},
      {"space-around", C::SpaceAround, true, false, 0, {20, 30}, {12.5f, 57.5f}},
      {"space-evenly", C::SpaceEvenly, true, false, 0, {20, 30}, {50.0f / 3, 20 + 100.0f / 3}},
      {"normal is stretch, which the lines took before", std::nullopt, true, false, 0, {20, 30}, {0, 20}},
      {"gaps between lines", C::FlexStart, true, false, 10, {20, 30}, {0, 30}},
      {"wrap-reverse starts at the bottom", C::FlexStart, true, true, 0, {20, 30}, {80, 50}},
      {"flex-end of wrap-reverse is the top", C::FlexEnd, true, true, 0, {20, 30}, {30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlexLine> lines(c.sizes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].cross_size = c.sizes[i];
    align_lines(lines, 100, c.gap, c.align_content, c.wrap, c.wrap_reverse);
    std::vector<float> offsets;
    for (const FlexLine& line : lines) offsets.push_back(line.offset_cross);
    // Stops before the loop below can index past the end of a row's expected offsets.
    ASSERT_EQ(offsets.size(), c.offsets.size());
    // Compared within float error because the thirds of the space-evenly row have no exact float
    // value.
    for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_FLOAT_EQ(offsets[i], c.offsets[i]) << "line " << i;
  }
}

// CSS Flexbox 9.4 steps 9 and 11: stretched lines share the free space;
// a stretched item takes its line's cross size less its margins, within its
// min and max, never below its padding and border; another keeps its
// hypothetical cross size.
TEST(FlexUsedCrossSizes, StretchedLinesAndItems) {
  std::vector<FlexLine> lines(2);
  lines[0].cross_size = 20;
  lines[1].cross_size = 30;
  // Each line gains the same 50 / 2 = 25 whatever its size; a share in proportion to size would
  // give 40 and 60.
  stretch_lines(lines, 50);
  EXPECT_EQ(lines[0].cross_size, 45);
  EXPECT_EQ(lines[1].cross_size, 55);
  // Runs on the lines already grown to 45 and 55, which must come back unchanged.
  stretch_lines(lines, -10);
  EXPECT_EQ(lines[0].cross_size, 45) << "no negative free space is shared";

  struct Case {
    const char* name;
    AlignItems align_self;
    bool cross_is_auto;
    std::optional<float> min, max;
    float padding_border;
    float used;
  };
  // The stretched size starts from 50 - 4 - 2 = 44. A max of 30 lowers it and a min of 60 raises
  // it, even past the line. In the padding row the max of 10 applies first and the floor of 20
  // then wins over it.
  const Case cases[] = {
      {"stretched to the line less margins", AlignItems::Stretch, true, std::nullopt, std::nullopt, 0, 44},
      {"stretched within max", AlignItems::Stretch, true, std::nullopt, 30, 0, 30},
      {"stretched to at least min", AlignItems::Stretch, true, 60, std::nullopt, 0, 60},
      {"never below padding and border", AlignItems::Stretch, true, std::nullopt, 10, 20, 20},
      {"a definite cross size does not stretch", AlignItems::Stretch, false, std::nullopt, std::nullopt, 0, 12},
      {"another alignment does not stretch", AlignItems::Center, true, std::nullopt, std::nullopt, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlexItem> items(1);
    FlexItem& item = items[0];
    item.align_self = c.align_self;
    item.cross_is_auto = c.cross_is_auto;
    item.min_cross = c.min;
    item.max_cross = c.max;
    item.padding_border_cross = c.padding_border;
    item.margin_cross_before = 4;
    item.margin_cross_after = 2;
    // No stretched row expects 12, so this value shows that an item kept its own size.
    item.hypothetical_cross_size = 12;
    FlexLine line;
    line.end = 1;
    line.cross_size = 50;
    determine_used_cross_sizes(items, line);
    EXPECT_EQ(item.target_cross_size, c.used);
    // The flag records that the item was stretched, not that it fills the line: it is also set in
    // the rows where min, max or padding changed the 44.
    EXPECT_EQ(item.stretched, c.align_self == AlignItems::Stretch && c.cross_is_auto);
  }
}

}  // namespace
}  // namespace pavona::engine::flex
