// The layout caches: a computation that hits caches must give exactly the
// boxes of one from empty caches, whatever happened to the tree before; and
// the caches must actually spare the work they exist to spare.
#include "engine/cache/layout_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

// Lays out trees that carry caches from earlier work and compares each box with a cacheless copy
// of the same tree. A seeded generator supplies styles, shapes, edits and available space, so a
// failing seed and round can be replayed. The random test keeps one scene per seed through its
// rounds: edit, lay out from the root, then compare, with the same space given to both sides. Two
// hand-built trees cover a child computed on its own and the number of measurements a relayout
// makes, the latter logged through the callback's data pointer.
class Random {
 public:
  // A xorshift state of zero would stay zero and yield nothing but zeros. The added 1 keeps seed 0
  // off it, and the odd multiplier gives different seeds different states.
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // Returns 0 to n - 1; n must not be zero, as it is the divisor.
  std::uint32_t below(std::uint32_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % n;
  }
  bool chance(std::uint32_t one_in) { return below(one_in) == 0; }
  // Multiples of 0.25 from 0 up to limit - 0.25, so quarter(10) ends at 9.75. Quarters are exact
  // in binary floating point, so the inputs themselves carry no rounding error.
  float quarter(std::uint32_t limit) { return static_cast<float>(below(limit * 4)) / 4.0f; }

 private:
  std::uint32_t state_;
};

// Depends on the node's text alone, not on its handle or the space offered. The copy's nodes have
// handles of their own, so a result that used the handle could differ between the two trees.
Size<float> measure_text(void*, const MeasureInput& input) {
  return input.text != nullptr ? Size<float>{input.text->width, input.text->height} : Size<float>{0.0f, 0.0f};
}

// Draws evenly over the entries, so a value listed twice comes up twice as often: Visible takes
// two of the four overflow entries.
template <typename E, std::size_t N>
E pick(Random& random, const E (&values)[N]) {
  return values[random.below(N)];
}

// Without allow_auto the draw stops at 2 and the default branch is out of reach. Percentages run
// from 0 to 1 in steps of 0.25.
Length random_length(Random& random, bool allow_auto) {
  switch (random.below(allow_auto ? 4 : 3)) {
    case 0:
      return Length::fixed(random.quarter(120));
    case 1:
      return Length::percent(static_cast<float>(random.below(5)) * 0.25f);
    case 2:
      return Length::fixed(random.quarter(40));
    default:
      return Length::auto_();
  }
}

// Empty half of the time, which leaves the caller's field at its initial value.
std::optional<Length> maybe_length(Random& random, bool allow_auto) {
  if (random.chance(2)) return std::nullopt;
  return random_length(random, allow_auto);
}

// A style over the whole vocabulary, most fields usually left at their initial values.
Style random_style(Random& random) {
  // Each draw advances the shared generator, so adding, dropping or reordering one here changes
  // every later style, tree and edit of a seed.
  Style s;
  // None takes 1/8, Grid a fifth of the remaining 7/8 (17.5%), and Flex the other 70%.
  s.display = random.chance(8) ? Display::None : random.chance(5) ? Display::Grid : Display::Flex;
  s.position = random.chance(7) ? Position::Absolute : Position::Relative;
  const Overflow overflows[] = {Overflow::Visible, Overflow::Visible, Overflow::Hidden, Overflow::Scroll};
  s.overflow_x = s.overflow_y = pick(random, overflows);
  if (auto l = maybe_length(random, true)) s.size.width = *l;
  if (auto l = maybe_length(random, true)) s.size.height = *l;
  // Minimum and maximum are drawn independently, so a minimum above its maximum occurs too.
  if (random.chance(4)) s.min_size.width = random_length(random, true);
  if (random.chance(4)) s.min_size.height = random_length(random, true);
  if (random.chance(4)) s.max_size.width = random_length(random, true);
  if (random.chance(4)) s.max_size.height = random_length(random, true);
  const FlexDirection directions[] = {FlexDirection::Row, FlexDirection::Column, FlexDirection::RowReverse,
                                      FlexDirection::ColumnReverse};
  s.flex_direction = pick(random, directions);
  const FlexWrap wraps[] = {FlexWrap::NoWrap, FlexWrap::NoWrap, FlexWrap::Wrap, FlexWrap::WrapReverse};
  s.flex_wrap = pick(random, wraps);
  // Factors are 0, 0.5, 1 or 1.5, so lines whose factors sum to less than 1 also come up.
  if (random.chance(2)) s.flex_grow = static_cast<float>(random.below(4)) * 0.5f;
  if (random.chance(3)) s.flex_shrink = static_cast<float>(random.below(4)) * 0.5f;
  if (random.chance(3)) s.flex_basis = random_length(random, true);
  const AlignItems aligns[] = {AlignItems::Start,  AlignItems::End,      AlignItems::FlexStart, AlignItems::FlexEnd,
                               AlignItems::Center, AlignItems::Baseline, AlignItems::Stretch};
  if (random.chance(2)) s.align_items = pick(random, aligns);
  if (random.chance(2)) s.align_self = pick(random, aligns);
  const AlignContent contents[] = {AlignContent::Start,        AlignContent::End,         AlignContent::FlexStart,
                                   AlignContent::FlexEnd,      AlignContent::Center,      AlignContent::Stretch,
                                   AlignContent::SpaceBetween, AlignContent::SpaceEvenly, AlignContent::SpaceAround};
  if (random.chance(2)) s.align_content = pick(random, contents);
  const JustifyContent justifies[] = {
      JustifyContent::Start,        JustifyContent::End,         JustifyContent::FlexStart,
      JustifyContent::FlexEnd,      JustifyContent::Center,      JustifyContent::Stretch,
      JustifyContent::SpaceBetween, JustifyContent::SpaceEvenly, JustifyContent::SpaceAround};
  if (random.chance(2)) s.justify_content = pick(random, justifies);
  // Two edges in three are zero. The rest may be auto, negative down to -9.75, a tenth as a
  // percentage, or fixed up to 11.75.
  auto edge = [&](bool allow_auto) {
    if (!random.chance(3)) return Length::fixed(0);
    if (allow_auto && random.chance(4)) return Length::auto_();
    if (random.chance(5)) return Length::fixed(-random.quarter(10));
    return random.chance(4) ? Length::percent(0.1f) : Length::fixed(random.quarter(12));
  };
  // Elements of a braced list are evaluated left to right, so the draws reach the sides in a fixed
  // order on every compiler; function arguments would not promise that.
  s.margin = {edge(true), edge(true), edge(true), edge(true)};
  // Unlike a margin edge, a side is neither auto nor negative, since padding and border widths
  // allow neither.
  auto side = [&] {
    if (!random.chance(3)) return LengthPercentage::fixed(0);
    return random.chance(5) ? LengthPercentage::percent(0.05f) : LengthPercentage::fixed(random.quarter(8));
  };
  s.padding = {side(), side(), side(), side()};
  s.border = {side(), side(), side(), side()};
  if (random.chance(3))
    s.gap = {LengthPercentage::fixed(random.quarter(10)), LengthPercentage::fixed(random.quarter(10))};
  return s;
}

std::vector<NodeHandle> subtree(const EngineTree& tree, NodeHandle root) {
  std::vector<NodeHandle> nodes;
  std::vector<NodeHandle> stack{root};
  while (!stack.empty()) {
    const NodeHandle node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    for (std::size_t i = tree.child_count(node); i-- > 0;) stack.push_back(tree.child_at(node, i));
  }
  return nodes;
}

// A copy of root's subtree with empty caches; returns the copy's nodes in
// the order of subtree(tree, root).
std::vector<NodeHandle> copy_subtree(const EngineTree& tree, NodeHandle root, EngineTree& copy) {
  std::vector<NodeHandle> originals = subtree(tree, root);
  std::vector<NodeHandle> copies;
  for (NodeHandle node : originals) {
    const NodeHandle made = copy.create_node(tree.style(node)).value();
    if (const TextDimensions* text = tree.text_dimensions(node)) copy.set_text_dimensions(made, *text);
    copies.push_back(made);
  }
  for (std::size_t i = 0; i < originals.size(); ++i) {
    for (std::size_t c = 0; c < tree.child_count(originals[i]); ++c) {
      const NodeHandle child = tree.child_at(originals[i], c);
      const std::size_t at =
          static_cast<std::size_t>(std::find(originals.begin(), originals.end(), child) - originals.begin());
      EXPECT_TRUE(copy.insert_child_at(copies[i], c, copies[at]).ok());
    }
  }
  return copies;
}

// Stricter than comparing floats: 0.0 and -0.0 differ here. Padding bytes would be compared as
// well, so a new Layout field must not introduce any.
bool same_bits(const Layout& a, const Layout& b) { return std::memcmp(&a, &b, sizeof(Layout)) == 0; }

struct Scene {
  EngineTree tree;
  NodeHandle root;
  std::vector<NodeHandle> nodes;  // every node ever made, removed ones included
};

void build_random_tree(Scene& scene, Random& random, std::size_t count) {
  scene.root = scene.tree.create_node(random_style(random)).value();
  scene.nodes = {scene.root};
  for (std::size_t i = 1; i < count; ++i) {
    // The parent is drawn from nodes already linked, so every new node hangs below the root and no
    // cycle can form.
    const NodeHandle parent = scene.nodes[random.below(static_cast<std::uint32_t>(scene.nodes.size()))];
    const NodeHandle node = scene.tree.create_node(random_style(random)).value();
    if (random.chance(2)) scene.tree.set_text_dimensions(node, {random.quarter(90), random.quarter(40)});
    EXPECT_TRUE(scene.tree.insert_child_at(parent, scene.tree.child_count(parent), node).ok());
    scene.nodes.push_back(node);
  }
}

// Redraws until it hits a live node; the root always is one, so the loop ends.
NodeHandle random_live_node(Scene& scene, Random& random) {
  for (;;) {
    const NodeHandle node = scene.nodes[random.below(static_cast<std::uint32_t>(scene.nodes.size()))];
    if (scene.tree.contains(node)) return node;
  }
}

bool in_subtree(const EngineTree& tree, NodeHandle root, NodeHandle node) {
  for (std::optional<NodeHandle> at = node; at; at = tree.parent(*at)) {
    if (*at == root) return true;
  }
  return false;
}

void random_edit(Scene& scene, Random& random) {
  EngineTree& tree = scene.tree;
  const NodeHandle node = random_live_node(scene, random);
  switch (random.below(7)) {
    case 0:
      tree.set_style(node, random_style(random));
      break;
    case 1:
      tree.set_text_dimensions(node, {random.quarter(90), random.quarter(40)});
      break;
    case 2:
      tree.mark_dirty(node);
      break;
    case 3: {  // move a node under another (refused when it would make a cycle)
      const NodeHandle parent = random_live_node(scene, random);
      if (node == scene.root) break;
      std::size_t count = tree.child_count(parent);
      if (tree.parent(node) == parent) --count;
      (void)tree.insert_child_at(parent, random.below(static_cast<std::uint32_t>(count) + 1), node);
      break;
    }
    case 4:
      if (std::optional<NodeHandle> parent = tree.parent(node)) {
        EXPECT_TRUE(tree.remove_child(*parent, node).ok());
      }
      break;
    case 5:
      if (node != scene.root) tree.remove_node(node);
      break;
    default: {  // lay out a node of the tree on its own, as computeLayout on a child does
      if (in_subtree(tree, scene.root, node)) {
        EXPECT_TRUE(tree.lay_out_subtree(node,
                                         {AvailableSpace::definite(random.quarter(300)), AvailableSpace::max_content()},
                                         measure_text, nullptr)
                        .ok());
      }
      break;
    }
  }
}

Size<AvailableSpace> random_space(Random& random) {
  const AvailableSpace height =
      random.chance(2) ? AvailableSpace::max_content() : AvailableSpace::definite(random.quarter(300));
  return {AvailableSpace::definite(random.quarter(400)), height};
}

// Every box of the subtree, unrounded and final, bit for bit as a copy of the
// tree with empty caches lays it out.
::testing::AssertionResult matches_fresh_copy(const EngineTree& tree, NodeHandle root, Size<AvailableSpace> space) {
  EngineTree copy;
  const std::vector<NodeHandle> copies = copy_subtree(tree, root, copy);
  EXPECT_TRUE(copy.lay_out_subtree(copies[0], space, measure_text, nullptr).ok());
  const std::vector<NodeHandle> originals = subtree(tree, root);
  for (std::size_t i = 0; i < originals.size(); ++i) {
    if (!same_bits(tree.unrounded_layout(originals[i]), copy.unrounded_layout(copies[i])) ||
        !same_bits(tree.rounded_layout(originals[i]), copy.rounded_layout(copies[i]))) {
      const Layout& got = tree.unrounded_layout(originals[i]);
      const Layout& want = copy.unrounded_layout(copies[i]);
      return ::testing::AssertionFailure() << "node " << i << " of the subtree: cached (" << got.x << ", " << got.y
                                           << ", " << got.width << " x " << got.height << "), fresh (" << want.x << ", "
                                           << want.y << ", " << want.width << " x " << want.height << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(LayoutCache, HitsGiveTheBoxesOfAComputationFromEmptyCaches) {
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    Random random(seed);
    Scene scene;
    build_random_tree(scene, random, 8 + random.below(30));
    Size<AvailableSpace> space = random_space(random);
    for (int round = 0; round < 25; ++round) {
      const int edits = static_cast<int>(random.below(4));
      for (int e = 0; e < edits; ++e) random_edit(scene, random);
      if (random.chance(3)) space = random_space(random);  // otherwise the same question: the root may hit
      EXPECT_TRUE(scene.tree.lay_out_subtree(scene.root, space, measure_text, nullptr).ok());
      ASSERT_TRUE(matches_fresh_copy(scene.tree, scene.root, space)) << "seed " << seed << ", round " << round;
    }
  }
}

// After computeLayout on a child, computing its parent again reports what it
// would have had the child never been computed on its own.
TEST(LayoutCache, ComputingAChildAloneDoesNotLeaveItsParentsResultStale) {
  EngineTree tree;
  Style row;
  row.size = {Length::fixed(200), Length::fixed(50)};
  row.justify_content = JustifyContent::Center;
  const NodeHandle parent = tree.create_node(row).value();
  Style fixed;
  fixed.size = {Length::fixed(40), Length::fixed(20)};
  const NodeHandle first = tree.create_node(fixed).value();
  const NodeHandle second = tree.create_node(fixed).value();
  ASSERT_TRUE(tree.insert_child_at(parent, 0, first).ok());
  ASSERT_TRUE(tree.insert_child_at(parent, 1, second).ok());
  const Size<AvailableSpace> space{AvailableSpace::definite(300), AvailableSpace::max_content()};

  EXPECT_TRUE(tree.lay_out_subtree(parent, space, measure_text, nullptr).ok());
  const Layout before = tree.rounded_layout(second);
  EXPECT_EQ(before.x, 100.0f);

  EXPECT_TRUE(
      tree.lay_out_subtree(second, {AvailableSpace::definite(10), AvailableSpace::definite(10)}, measure_text, nullptr)
          .ok());
  EXPECT_EQ(tree.rounded_layout(second).x, 0.0f);
  EXPECT_EQ(tree.rounded_layout(second).y, 0.0f);

  EXPECT_TRUE(tree.lay_out_subtree(parent, space, measure_text, nullptr).ok());
  EXPECT_TRUE(same_bits(tree.rounded_layout(second), before));
  EXPECT_TRUE(matches_fresh_copy(tree, parent, space));
}

struct MeasureLog {
  std::vector<NodeHandle> measured;
};

// data must point to a MeasureLog, passed as the last argument of try_compute_layout. Sizes are
// those of measure_text, so the comparison with a fresh copy stays fair.
Size<float> logging_measure(void* data, const MeasureInput& input) {
  static_cast<MeasureLog*>(data)->measured.push_back(input.node);
  return measure_text(nullptr, input);
}

// An unchanged tree costs the root's cache hit; a changed leaf costs the
// measurements of its own row (a leaf keeps no cache), with every other row
// answered from its cache.
TEST(LayoutCache, RelayoutMeasuresOnlyWhatChanged) {
  EngineTree tree;
  Style column;
  column.flex_direction = FlexDirection::Column;
  const NodeHandle root = tree.create_node(column).value();
  std::vector<NodeHandle> leaves;
  for (int row_index = 0; row_index < 4; ++row_index) {
    Style row;
    row.flex_wrap = FlexWrap::Wrap;
    row.align_items = AlignItems::FlexStart;  // no item's size depends on another's
    const NodeHandle row_node = tree.create_node(row).value();
    ASSERT_TRUE(tree.insert_child_at(root, tree.child_count(root), row_node).ok());
    for (int i = 0; i < 5; ++i) {
      const Style item;
      const NodeHandle leaf = tree.create_node(item).value();
      tree.set_text_dimensions(leaf, {static_cast<float>(20 + 7 * i), 10});
      ASSERT_TRUE(tree.insert_child_at(row_node, tree.child_count(row_node), leaf).ok());
      leaves.push_back(leaf);
    }
  }
  const Size<AvailableSpace> space{AvailableSpace::definite(150), AvailableSpace::max_content()};
  MeasureLog log;
  EXPECT_TRUE(tree.lay_out_subtree(root, space, logging_measure, &log).ok());
  EXPECT_FALSE(log.measured.empty());

  log.measured.clear();
  EXPECT_TRUE(tree.lay_out_subtree(root, space, logging_measure, &log).ok());
  EXPECT_TRUE(log.measured.empty()) << "an unchanged tree is one cache hit";

  const NodeHandle changed = leaves[7];
  tree.set_text_dimensions(changed, {33, 10});  // its line and row keep their sizes
  log.measured.clear();
  EXPECT_TRUE(tree.lay_out_subtree(root, space, logging_measure, &log).ok());
  EXPECT_FALSE(log.measured.empty());
  const auto in_changed_row = [&](NodeHandle node) {
    return std::find(leaves.begin() + 5, leaves.begin() + 10, node) != leaves.begin() + 10;
  };
  for (NodeHandle node : log.measured)
    EXPECT_TRUE(in_changed_row(node)) << "only the changed leaf's row is measured again";
  EXPECT_TRUE(matches_fresh_copy(tree, root, space));
}

// A container's answers depend on its containing block only where its own
// percentages resolve against it: a row that gets another height keeps the
// cached layout of an item that has no percentage height, and lays out again
// one that has (its min height of 50% follows the row), both as from empty
// caches.
TEST(LayoutCache, AContainingBlockThatOnlyPercentagesReadIsLeftOutOfTheKey) {
  for (const bool percentage : {false, true}) {
    EngineTree tree;
    Style row;
    row.size = {Length::fixed(200), Length::fixed(100)};
    row.align_items = AlignItems::FlexStart;  // the item keeps its content height
    const NodeHandle root = tree.create_node(row).value();
    Style item;
    item.flex_direction = FlexDirection::Column;
    item.padding = {LengthPercentage::fixed(2), LengthPercentage::fixed(2), LengthPercentage::fixed(3),
                    LengthPercentage::fixed(3)};
    if (percentage) item.min_size.height = Length::percent(0.5f);
    const NodeHandle container = tree.create_node(item).value();
    ASSERT_TRUE(tree.insert_child_at(root, 0, container).ok());
    const NodeHandle leaf = tree.create_node(Style{}).value();
    tree.set_text_dimensions(leaf, {30, 12});
    ASSERT_TRUE(tree.insert_child_at(container, 0, leaf).ok());
    const Size<AvailableSpace> space{AvailableSpace::definite(300), AvailableSpace::max_content()};
    EXPECT_TRUE(tree.lay_out_subtree(root, space, measure_text, nullptr).ok());

    row.size.height = Length::fixed(120);
    tree.set_style(root, row);
    MeasureLog log;
    EXPECT_TRUE(tree.lay_out_subtree(root, space, logging_measure, &log).ok());
    EXPECT_EQ(log.measured.empty(), !percentage) << (percentage ? "with" : "without") << " a percentage height";
    EXPECT_EQ(tree.unrounded_layout(container).height, percentage ? 60.0f : 18.0f);
    EXPECT_TRUE(matches_fresh_copy(tree, root, space));
  }
}

// A cache starts small and grows when its third size answer comes, before
// it replaces any: it keeps the last six size answers and the full layout,
// as a cache of six size slots from the start does, and says when it grew.
TEST(LayoutCache, GrowsBeforeItReplacesAnySizeAnswer) {
  const auto question = [](float width) {
    LayoutInput input;
    input.run_mode = RunMode::ComputeSize;
    input.known_dimensions.width = width;
    return input;
  };
  const auto answer = [](float width) {
    LayoutOutput output;
    output.size = {width, 2 * width};
    return output;
  };
  LayoutCache cache;
  LayoutInput full = question(100);
  full.run_mode = RunMode::PerformLayout;
  EXPECT_FALSE(cache.store(full, answer(100)));
  EXPECT_EQ(cache.grown_bytes(), 0u);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(cache.store(question(static_cast<float>(i)), answer(static_cast<float>(i))), i == 3) << "answer " << i;
  }
  EXPECT_EQ(cache.grown_bytes(), LayoutCache::kGrownBytes);
  EXPECT_EQ(cache.find(question(1)), nullptr) << "the seventh size answer replaced the first";
  for (int i = 2; i <= 7; ++i) {
    const LayoutOutput* found = cache.find(question(static_cast<float>(i)));
    ASSERT_NE(found, nullptr) << "answer " << i;
    EXPECT_EQ(found->size.height, 2.0f * static_cast<float>(i));
  }
  ASSERT_NE(cache.find(full), nullptr);
  EXPECT_EQ(cache.find(full)->size.width, 100.0f);
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.find(question(7)), nullptr);
}

// A column of flex containers inside a column of content height is laid out
// once, at its content height, and its final layout at that height is
// taken from there. Every box must be what the column's own layout at that
// height gives: the reference is the same tree with an empty leaf at the
// column's end, which adds nothing (no gap, no size) but makes the column
// lay out again at its height.
TEST(LayoutCache, AColumnOfContainersLaysOutAtItsContentHeightAsAtThatHeight) {
  // Not the space-* values: float error can leave the column a free space
  // of a few units in the last place, which they share out by the number of
  // items, the reference's one more.
  const JustifyContent justifies[] = {JustifyContent::FlexStart, JustifyContent::Center, JustifyContent::FlexEnd};
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    Random random(seed);
    // Sevenths and thirds, whose sums round in floats.
    const auto fraction = [&](std::uint32_t limit) { return static_cast<float>(random.below(limit * 7)) / 7.0f; };
    Style column;
    column.flex_direction = random.chance(2) ? FlexDirection::Column : FlexDirection::ColumnReverse;
    column.justify_content = pick(random, justifies);
    column.padding = {LengthPercentage::fixed(fraction(6)), LengthPercentage::fixed(fraction(6)),
                      LengthPercentage::fixed(fraction(6)), LengthPercentage::fixed(fraction(6))};
    column.border.top = LengthPercentage::fixed(fraction(3));
    Style row;
    row.flex_wrap = random.chance(2) ? FlexWrap::Wrap : FlexWrap::NoWrap;
    row.padding.bottom = LengthPercentage::fixed(fraction(4));
    row.margin.top = Length::fixed(fraction(5));
    if (random.chance(2)) row.align_items = AlignItems::Baseline;
    const std::uint32_t rows = 1 + random.below(4);
    const auto build = [&](EngineTree& tree, bool with_empty_leaf) {
      Random sizes(seed);
      Style outer;
      outer.flex_direction = FlexDirection::Column;
      const NodeHandle root = tree.create_node(outer).value();
      const NodeHandle inner = tree.create_node(column).value();
      EXPECT_TRUE(tree.insert_child_at(root, 0, inner).ok());
      for (std::uint32_t r = 0; r < rows; ++r) {
        const NodeHandle row_node = tree.create_node(row).value();
        EXPECT_TRUE(tree.insert_child_at(inner, r, row_node).ok());
        const std::uint32_t leaves = 1 + sizes.below(4);
        for (std::uint32_t i = 0; i < leaves; ++i) {
          const NodeHandle leaf = tree.create_node(Style{}).value();
          tree.set_text_dimensions(leaf, {sizes.quarter(120) + 1.0f / 3.0f, sizes.quarter(30) + 1.0f / 7.0f});
          EXPECT_TRUE(tree.insert_child_at(row_node, i, leaf).ok());
        }
      }
      if (with_empty_leaf) {
        EXPECT_TRUE(tree.insert_child_at(inner, rows, tree.create_node(Style{}).value()).ok());
      }
      return root;
    };
    EngineTree alike;
    EngineTree reference;
    const NodeHandle alike_root = build(alike, false);
    const NodeHandle reference_root = build(reference, true);
    const Size<AvailableSpace> space{AvailableSpace::definite(random.quarter(300) + 50), AvailableSpace::max_content()};
    ASSERT_TRUE(alike.lay_out_subtree(alike_root, space, measure_text, nullptr).ok());
    ASSERT_TRUE(reference.lay_out_subtree(reference_root, space, measure_text, nullptr).ok());
    const std::vector<NodeHandle> a = subtree(alike, alike_root);
    const std::vector<NodeHandle> b = subtree(reference, reference_root);
    ASSERT_EQ(a.size() + 1, b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      const Layout& got = alike.unrounded_layout(a[i]);
      Layout want = reference.unrounded_layout(b[i]);
      if (i == 1) {
        // The column's content size takes in the empty leaf, at its end.
        want.content_width = got.content_width;
        want.content_height = got.content_height;
      }
      EXPECT_TRUE(same_bits(got, want)) << "seed " << seed << ", node " << i << ": (" << got.y << ", " << got.height
                                        << "), reference (" << want.y << ", " << want.height << ")";
    }
  }
}

}  // namespace
}  // namespace pavona::engine
