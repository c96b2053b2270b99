// The cache invariant on random trees that mix grid and flex containers: a
// relayout that reuses cached results must give exactly what a fresh tree
// gives, after dirty marks, style edits and changes of the available space.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

// For each seed, a random list of recipes is built into one tree that is kept and laid out again
// and again, and after each step into a fresh tree that is laid out once. Both trees must then
// agree node by node. The recipes are the shared truth: an edit has to reach both them and the
// kept tree, or the comparison means nothing. One Random is passed by reference through all the
// generators, so adding or removing a draw changes everything drawn after it.
Size<float> measure_text(void*, const MeasureInput& input) {
  if (input.text == nullptr) return {0.0f, 0.0f};
  return {input.text->width, input.text->height};
}

// A xorshift generator with no outside source of randomness, so the seed printed with a failure is
// enough to rebuild the failing tree.
class Random {
 public:
  // A zero state would stay zero under shifts and xors. The + 1 gives even seed 0 the state 1.
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  // Draws a multiple of 0.25 from 0 to max, both included: quarter(3) picks one of 13 values.
  // Quarters are exact in binary floating point, so the inputs themselves carry no rounding error.
  float quarter(int max) { return static_cast<float>(below(4 * max + 1)) / 4.0f; }

 private:
  std::uint32_t state_;
};

std::optional<AlignItems> random_align_items(Random& r) {
  const AlignItems values[] = {AlignItems::FlexStart, AlignItems::FlexEnd, AlignItems::Center, AlignItems::Baseline,
                               AlignItems::Stretch};
  // Half of the draws leave the property unset, which exercises the default as well as the
  // keywords.
  if (r.chance(50)) return std::nullopt;
  return values[r.below(5)];
}

// Serves AlignContent and JustifyContent alike, so both enums must have all seven enumerators
// listed here. The bound in below(7) has to follow the length of the array.
template <typename Keyword>
std::optional<Keyword> random_content_distribution(Random& r) {
  const Keyword values[] = {Keyword::FlexStart,    Keyword::FlexEnd,     Keyword::Center,     Keyword::Stretch,
                            Keyword::SpaceBetween, Keyword::SpaceAround, Keyword::SpaceEvenly};
  if (r.chance(50)) return std::nullopt;
  return values[r.below(7)];
}

// An auto_percent of 0 rules out auto. A quarter of the other lengths are percentages from 10% to
// 110% in steps of 10, so some exceed their basis.
Length random_length(Random& r, int auto_percent) {
  if (r.chance(auto_percent)) return Length::auto_();
  if (r.chance(25)) return Length::percent(static_cast<float>(10 + r.below(11) * 10) / 100.0f);
  return Length::fixed(r.quarter(120));
}

Style random_style(Random& r, bool container) {
  Style style;
  if (container) style.display = r.chance(50) ? Display::Grid : Display::Flex;
  // Comes after the container choice and overrides it: a node meant to hold children can end up
  // hidden together with them.
  if (r.chance(6)) style.display = Display::None;
  if (r.chance(8)) style.position = Position::Absolute;
  // The chained assignment uses a single draw, so both axes get the same overflow.
  if (r.chance(10)) style.overflow_x = style.overflow_y = r.chance(50) ? Overflow::Hidden : Overflow::Scroll;
  style.size = {random_length(r, 70), random_length(r, 75)};
  style.min_size = {random_length(r, 85), random_length(r, 85)};
  style.max_size = {random_length(r, 90), random_length(r, 90)};
  const FlexDirection directions[] = {FlexDirection::Row, FlexDirection::Column, FlexDirection::RowReverse,
                                      FlexDirection::ColumnReverse};
  style.flex_direction = directions[r.below(4)];
  if (r.chance(30)) style.flex_wrap = r.chance(70) ? FlexWrap::Wrap : FlexWrap::WrapReverse;
  if (r.chance(40)) style.flex_grow = r.quarter(3);
  if (r.chance(30)) style.flex_shrink = r.quarter(3);
  if (r.chance(25)) style.flex_basis = random_length(r, 0);
  style.align_items = random_align_items(r);
  style.align_self = random_align_items(r);
  style.align_content = random_content_distribution<AlignContent>(r);
  style.justify_content = random_content_distribution<JustifyContent>(r);
  // Zero at least 60 times in 100, so that most edges stay out of the way; quarter(max) can also
  // draw a zero.
  auto edge = [&](int max) { return r.chance(60) ? 0.0f : r.quarter(max); };
  // Only the first margin can go negative: 6 is sometimes taken off a value from 0 to 12, which
  // gives -6 at the lowest.
  style.margin = {Length::fixed(edge(12) - (r.chance(15) ? 6.0f : 0.0f)), Length::fixed(edge(12)),
                  Length::fixed(edge(12)), Length::fixed(edge(12))};
  style.padding = {LengthPercentage::fixed(edge(10)), LengthPercentage::fixed(edge(10)),
                   LengthPercentage::fixed(edge(10)), LengthPercentage::fixed(edge(10))};
  style.border = {LengthPercentage::fixed(edge(4)), LengthPercentage::fixed(edge(4)), LengthPercentage::fixed(edge(4)),
                  LengthPercentage::fixed(edge(4))};
  style.gap = {LengthPercentage::fixed(edge(8)), LengthPercentage::fixed(edge(8))};
  return style;
}

// The description of a tree, so that the same tree can be built again fresh.
struct NodeRecipe {
  Style style;
  std::optional<TextDimensions> text;
  // Indices into the recipe vector, not handles, because each built tree has handles of its own.
  std::vector<std::size_t> children;
};

// Grows the tree by picking a random open container and giving it one new child, until there are
// 40 nodes. Children are appended after their parent, so a child's index is larger than its
// parent's.
std::vector<NodeRecipe> random_tree(Random& r) {
  std::vector<NodeRecipe> nodes(1);
  nodes[0].style = random_style(r, true);
  // Replaces the drawn display, which may be None, so that the root starts as a grid or flex
  // container. The next line likewise keeps it from being absolutely positioned.
  nodes[0].style.display = r.chance(60) ? Display::Grid : Display::Flex;
  nodes[0].style.position = Position::Relative;
  std::vector<std::pair<std::size_t, int>> open{{0, 0}};
  while (!open.empty() && nodes.size() < 40) {
    // The pair is copied out, so the push_back on open further down cannot leave parent and depth
    // dangling.
    const auto [parent, depth] = open[static_cast<std::size_t>(r.below(static_cast<int>(open.size())))];
    // Containers lie at most 5 levels below the root; the children of those deepest ones are
    // leaves.
    const bool container = depth < 5 && r.chance(35);
    NodeRecipe child;
    child.style = random_style(r, container);
    if (!container) child.text = TextDimensions{r.quarter(90), r.quarter(40)};
    nodes.push_back(child);
    const std::size_t index = nodes.size() - 1;
    // The parent is looked up by index only after the push_back, which may have moved the vector's
    // storage.
    nodes[parent].children.push_back(index);
    if (container) open.push_back({index, depth + 1});
  }
  for (NodeRecipe& node : nodes) {
    if (!node.children.empty()) node.text.reset();
  }
  return nodes;
}

struct BuiltTree {
  EngineTree tree;
  // ids[i] is the handle of recipe i. That shared numbering is what lets two trees be compared.
  std::vector<NodeHandle> ids;
};

// Creates all the nodes before linking any, because a parent refers to children with larger
// indices whose handles do not exist yet in the first loop.
BuiltTree build(const std::vector<NodeRecipe>& recipes) {
  BuiltTree built;
  for (const NodeRecipe& node : recipes) {
    const NodeHandle id = built.tree.create_node(node.style).value();
    if (node.text) built.tree.set_text_dimensions(id, *node.text);
    built.ids.push_back(id);
  }
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    for (std::size_t j = 0; j < recipes[i].children.size(); ++j) {
      // An EXPECT is needed here, as a fatal ASSERT cannot be used in a function that returns a
      // value.
      EXPECT_TRUE(built.tree.insert_child_at(built.ids[i], j, built.ids[recipes[i].children[j]]).ok());
    }
  }
  return built;
}

void compute(BuiltTree& built, Size<AvailableSpace> space) {
  EXPECT_TRUE(built.tree.lay_out_subtree(built.ids[0], space, measure_text, nullptr).ok());
}

// Every node's unrounded and rounded layout must agree with the fresh tree's.
void expect_same_layouts(const BuiltTree& reused, const BuiltTree& fresh, const char* step, int seed) {
  for (std::size_t i = 0; i < reused.ids.size(); ++i) {
    // The unrounded values are compared too, since rounding could hide a small difference.
    EXPECT_EQ(reused.tree.unrounded_layout(reused.ids[i]), fresh.tree.unrounded_layout(fresh.ids[i]))
        << "seed " << seed << ", " << step << ", node " << i;
    EXPECT_EQ(reused.tree.rounded_layout(reused.ids[i]), fresh.tree.rounded_layout(fresh.ids[i]))
        << "seed " << seed << ", " << step << ", node " << i;
  }
}

TEST(GridCacheInvariant, RandomMixedTreesRelayOutAsFreshTrees) {
  for (int seed = 1; seed <= 300; ++seed) {
    Random r(static_cast<std::uint32_t>(seed));
    std::vector<NodeRecipe> recipes = random_tree(r);
    const Size<AvailableSpace> space{
        AvailableSpace::definite(r.quarter(400)),
        r.chance(50) ? AvailableSpace::definite(r.quarter(300)) : AvailableSpace::max_content()};
    const Size<AvailableSpace> other{AvailableSpace::definite(r.quarter(400)), AvailableSpace::max_content()};

    BuiltTree reused = build(recipes);
    compute(reused, space);
    // Nothing changed since the first run, so this one may answer from cached results and must
    // still match.
    compute(reused, space);
    {
      BuiltTree fresh = build(recipes);
      compute(fresh, space);
      expect_same_layouts(reused, fresh, "repeated computation", seed);
    }

    // Another available space in between, then the first again.
    compute(reused, other);
    compute(reused, space);
    {
      BuiltTree fresh = build(recipes);
      compute(fresh, space);
      expect_same_layouts(reused, fresh, "after another available space", seed);
    }

    // A few nodes marked dirty, then a few styles and texts changed.
    for (int k = 0; k < 3; ++k)
      reused.tree.mark_dirty(reused.ids[static_cast<std::size_t>(r.below(static_cast<int>(recipes.size())))]);
    // The marked nodes have unchanged recipes, so recomputing them beside cached neighbours must
    // give the same layouts. One node may be marked more than once.
    compute(reused, space);
    {
      BuiltTree fresh = build(recipes);
      compute(fresh, space);
      expect_same_layouts(reused, fresh, "after mark_dirty", seed);
    }
    for (int k = 0; k < 3; ++k) {
      const std::size_t i = static_cast<std::size_t>(r.below(static_cast<int>(recipes.size())));
      // Only nodes with children can draw a container style, so a childless container turns into a
      // text leaf below.
      recipes[i].style = random_style(r, !recipes[i].children.empty());
      // Only the position is restored: an edited root may well become Display::None, and both
      // trees must agree on that too.
      if (i == 0) recipes[0].style.position = Position::Relative;
      reused.tree.set_style(reused.ids[i], recipes[i].style);
      if (recipes[i].children.empty()) {
        recipes[i].text = TextDimensions{r.quarter(90), r.quarter(40)};
        reused.tree.set_text_dimensions(reused.ids[i], *recipes[i].text);
      }
    }
    compute(reused, space);
    {
      BuiltTree fresh = build(recipes);
      compute(fresh, space);
      expect_same_layouts(reused, fresh, "after style edits", seed);
    }
    if (::testing::Test::HasFailure()) return;  // one seed's report is enough to debug
  }
}

}  // namespace
}  // namespace pavona::engine
