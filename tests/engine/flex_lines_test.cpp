// CSS Flexbox 9.3 step 5 on tiny rows: where a multi-line container breaks
// its items into lines.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {
namespace {

// The tests check how a row of items is cut into lines and how long the longest line is. A line is
// a half-open range of indices into the item vector, so {0, 2} holds items 0 and 1, and
// longest_line needs the same items that the ranges were made for. Collected ranges are turned
// into pairs to compare them with the table.
TEST(FlexLines, BreakWhereTheNextItemNoLongerFits) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> outer_sizes;  // outer hypothetical main sizes
    bool wrap;
    float gap;
    float limit;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
  };
  // Two items of 45 and a gap of 10 need exactly 100: they break at limit 99 and share a line at
  // 100, where a third would need 155. An item too large for the limit still gets a line, so even
  // limit 0 places everything.
  const Case cases[] = {
      {"no items, no lines", {}, true, 0, 100, {}},
      {"single-line keeps everything in one line", {60, 60, 60}, false, 0, 100, {{0, 3}}},
      {"an exact fit stays on the line", {50, 50}, true, 0, 100, {{0, 2}}},
      {"one past the limit breaks", {50, 50.5f}, true, 0, 100, {{0, 1}, {1, 2}}},
      {"gaps count toward the limit", {45, 45}, true, 10, 99, {{0, 1}, {1, 2}}},
      {"a gap does not start a line", {45, 45, 45}, true, 10, 100, {{0, 2}, {2, 3}}},
      {"an item larger than the limit gets a line of its own", {30, 150, 30}, true, 0, 100, {{0, 1}, {1, 2}, {2, 3}}},
      {"no limit: one line", {1e30f, 1e30f}, true, 0, inf, {{0, 2}}},
      {"zero limit: a line per item", {1, 1, 1}, true, 0, 0, {{0, 1}, {1, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlexItem> items(c.outer_sizes.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Two units of each outer size move into the margin. If margins were ignored, 48 + 48.5
      // would fit into 100 and the 50.5 case would not break.
      items[i].hypothetical_main_size = c.outer_sizes[i] - 2;
      items[i].margin_main_after = 2;
    }
    std::vector<FlexLine> lines;
    collect_flex_lines(items, c.wrap, c.gap, c.limit, lines);
    std::vector<std::pair<std::size_t, std::size_t>> got;
    for (const FlexLine& line : lines) got.emplace_back(line.begin, line.end);
    EXPECT_EQ(got, c.lines);
  }
}

TEST(FlexLines, LongestLineCountsItsGaps) {
  std::vector<FlexItem> items(5);
  const float sizes[] = {10, 20, 30, 25, 24};
  for (std::size_t i = 0; i < items.size(); ++i) items[i].hypothetical_main_size = sizes[i];
  std::vector<FlexLine> lines;
  append_line(lines, 0, 3);  // 60 + 2 gaps of 5
  append_line(lines, 3, 5);  // 49 + 1 gap
  // The first line wins with 60 + 10 against 49 + 5; without its gaps it would be 60.
  EXPECT_FLOAT_EQ(longest_line(items, lines, 5), 70);
  EXPECT_FLOAT_EQ(longest_line(items, {}, 5), 0);
}

}  // namespace
}  // namespace pavona::engine::flex
