// Relayout after edits reuses what it can: cached results below nodes that
// were not marked dirty, and rounded subtrees whose unrounded layouts did not
// change. Whatever the edits, the results must be exactly those of a fresh
// tree, and every final layout what the whole-number rule makes of the
// current unrounded layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  std::uint32_t below(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }
  float fraction() { return static_cast<float>(below(1000)) / 7.0f; }

 private:
  std::uint32_t state_;
};

Size<float> measure_text(void*, const MeasureInput& input) {
  return input.text != nullptr ? Size<float>{input.text->width, input.text->height} : Size<float>{0.0f, 0.0f};
}

// The whole-number rule written out plainly, from the unrounded layouts.
Layout expected_final(const Layout& u, float cx, float cy) {
  const auto r = [](float v) { return std::round(v); };
  Layout f;
  f.order = u.order;
  f.x = r(u.x);
  f.y = r(u.y);
  f.width = r(cx + u.width) - r(cx);
  f.height = r(cy + u.height) - r(cy);
  f.content_width = r(cx + u.content_width) - r(cx);
  f.content_height = r(cy + u.content_height) - r(cy);
  f.border = {r(cx + u.border.left) - r(cx), r(cx + u.width) - r(cx + u.width - u.border.right),
              r(cy + u.border.top) - r(cy), r(cy + u.height) - r(cy + u.height - u.border.bottom)};
  f.padding = {r(cx + u.padding.left) - r(cx), r(cx + u.width) - r(cx + u.width - u.padding.right),
               r(cy + u.padding.top) - r(cy), r(cy + u.height) - r(cy + u.height - u.padding.bottom)};
  f.margin = u.margin;
  return f;
}

bool same_bits(const Layout& a, const Layout& b) { return std::memcmp(&a, &b, sizeof(Layout)) == 0; }

// Number of nodes below start whose final layout differs from the rule.
int count_stale(const EngineTree& tree, NodeHandle start) {
  struct Visit {
    NodeHandle node;
    float x, y;
  };
  int stale = 0;
  std::vector<Visit> stack{{start, 0.0f, 0.0f}};
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    const Layout& u = tree.unrounded_layout(v.node);
    const float cx = v.x + u.x;
    const float cy = v.y + u.y;
    if (!same_bits(tree.rounded_layout(v.node), expected_final(u, cx, cy))) ++stale;
    for (std::size_t i = 0; i < tree.child_count(v.node); ++i) stack.push_back({tree.child_at(v.node, i), cx, cy});
  }
  return stale;
}

// A new tree with the same styles, children and text dimensions below start,
// laid out once; the number of nodes whose unrounded layout differs from it.
int count_unlike_fresh(const EngineTree& tree, NodeHandle start, Size<AvailableSpace> space) {
  EngineTree fresh;
  struct Copy {
    NodeHandle from;
    NodeHandle to;
  };
  std::vector<Copy> copies;
  const auto copy = [&](NodeHandle from) {
    const NodeHandle to = fresh.create_node(tree.style(from)).value();
    if (const TextDimensions* text = tree.text_dimensions(from)) fresh.set_text_dimensions(to, *text);
    copies.push_back({from, to});
    return to;
  };
  const NodeHandle fresh_root = copy(start);
  for (std::size_t next = 0; next < copies.size(); ++next) {
    const Copy parent = copies[next];
    for (std::size_t i = 0; i < tree.child_count(parent.from); ++i) {
      const NodeHandle child = copy(tree.child_at(parent.from, i));
      if (!fresh.insert_child_at(parent.to, i, child)) return -1;
    }
  }
  EXPECT_TRUE(fresh.lay_out_subtree(fresh_root, space, measure_text, nullptr).ok());
  int unlike = 0;
  for (const Copy& c : copies) {
    Layout expected = fresh.unrounded_layout(c.to);
    // The start node's order is its parent's to assign.
    if (c.from == start) expected.order = tree.unrounded_layout(start).order;
    if (!same_bits(tree.unrounded_layout(c.from), expected)) ++unlike;
  }
  return unlike;
}

Style random_style(Random& random) {
  Style style;
  const Display displays[] = {Display::Flex, Display::Flex, Display::Grid, Display::None};
  style.display = displays[random.below(random.below(5) == 0 ? 4 : 3)];
  style.flex_direction = random.below(2) == 0 ? FlexDirection::Row : FlexDirection::Column;
  style.flex_wrap = random.below(2) == 0 ? FlexWrap::Wrap : FlexWrap::NoWrap;
  style.flex_grow = static_cast<float>(random.below(3));
  if (random.below(3) == 0) style.size.width = Length::fixed(10.0f + random.fraction());
  if (random.below(4) == 0) style.size.width = Length::percent(0.3333f);
  const auto edge = LengthPercentage::fixed(random.fraction() / 10.0f);
  style.padding = {edge, edge, edge, edge};
  style.margin.left = Length::fixed(random.fraction() / 20.0f);
  style.gap = {LengthPercentage::fixed(random.fraction() / 30.0f), LengthPercentage::fixed(1.5f)};
  return style;
}

TEST(IncrementalRelayout, RandomEditsGiveTheLayoutsOfAFreshTree) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Random random(seed);
    EngineTree tree;
    std::vector<NodeHandle> nodes;
    nodes.push_back(tree.create_node(random_style(random)).value());
    for (int i = 1; i < 60; ++i) {
      const NodeHandle node = tree.create_node(random_style(random)).value();
      const NodeHandle parent = nodes[random.below(static_cast<std::uint32_t>(nodes.size()))];
      ASSERT_TRUE(tree.insert_child_at(parent, tree.child_count(parent), node));
      if (random.below(2) == 0) tree.set_text_dimensions(node, {random.fraction(), 10.5f});
      nodes.push_back(node);
    }
    const NodeHandle root = nodes.front();
    for (int step = 0; step < 120; ++step) {
      const NodeHandle node = nodes[random.below(static_cast<std::uint32_t>(nodes.size()))];
      switch (random.below(7)) {
        case 0:
          tree.set_text_dimensions(node, {random.fraction(), 10.5f});
          break;
        case 1:
          tree.set_style(node, random_style(random));
          break;
        case 2: {
          // A move; refused when it would make a cycle.
          const NodeHandle parent = nodes[random.below(static_cast<std::uint32_t>(nodes.size()))];
          if (node != root) (void)tree.insert_child_at(parent, 0, node);
          break;
        }
        case 3:
          tree.mark_dirty(node);
          break;
        default:
          break;
      }
      // Mostly from the root, sometimes from inside, at a few widths.
      const NodeHandle start = random.below(4) == 0 ? node : root;
      const float widths[] = {300.0f, 301.5f, 299.25f};
      const Size<AvailableSpace> space{AvailableSpace::definite(widths[random.below(3)]),
                                       AvailableSpace::max_content()};
      EXPECT_TRUE(tree.lay_out_subtree(start, space, measure_text, nullptr).ok());
      ASSERT_EQ(count_stale(tree, start), 0) << "seed " << seed << " step " << step;
      ASSERT_EQ(count_unlike_fresh(tree, start, space), 0) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace pavona::engine
