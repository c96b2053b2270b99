// CSS Flexbox 9.3: collecting flex items into flex lines.
#include <algorithm>

#include "engine/algorithm/fit.h"
#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {

// Lines are filled greedily in item order as half-open index ranges, so each line begins where the
// previous one ended and longest_line can cut its items out by begin and end.
PAVONA_OWN_FRAME void collect_flex_lines(std::span<const FlexItem> items, bool wrap, float gap, float line_limit,
                                         std::vector<FlexLine>& lines) {
  if (items.empty()) return;
  if (!wrap) {
    append_line(lines, 0, items.size());
    return;
  }
  std::size_t begin = 0;
  float used = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float outer = items[i].outer_hypothetical_main();
    // An item that opens a line is never tested, so one wider than the limit gets a line to itself
    // instead of leaving an empty one. With gap 10 and limit 105, sizes 40, 50, 30 use 40, then
    // 100; 140 exceeds, so 30 opens a new line.
    if (i > begin && exceeds(used + gap + outer, line_limit)) {
      append_line(lines, begin, i);
      begin = i;
      used = outer;
    } else {
      used += (i > begin ? gap : 0.0f) + outer;
    }
  }
  append_line(lines, begin, items.size());
}

float longest_line(std::span<const FlexItem> items, std::span<const FlexLine> lines, float gap) {
  float longest = 0;
  for (const FlexLine& line : lines) {
    longest = std::max(longest, outer_hypothetical_main_sum(items.subspan(line.begin, line.end - line.begin), gap));
  }
  return longest;
}

}  // namespace pavona::engine::flex
