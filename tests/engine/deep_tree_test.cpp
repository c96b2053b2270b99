// Deep trees: the layout algorithms recurse once per level, so compute_layout
// moves deep subtrees onto a thread with a stack sized for them and refuses
// subtrees beyond kMaxLayoutDepth; every other whole-tree walk is a loop.
#include <gtest/gtest.h>

#include <vector>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

Size<float> measure_text(void*, const MeasureInput& input) {
  if (input.text == nullptr) return {0.0f, 0.0f};
  return {input.text->width, input.text->height};
}

// A chain root > child > ... of `levels` nodes of one style; the innermost
// is a text leaf. Returns the nodes from the root down. Built from the leaf
// up: each insertion then marks only the new root dirty.
std::vector<NodeHandle> build_chain(EngineTree& tree, std::size_t levels, const Style& style) {
  std::vector<NodeHandle> chain(levels);
  for (std::size_t i = levels; i-- > 0;) {
    chain[i] = tree.create_node(style).value();
    if (i + 1 < levels) {
      EXPECT_TRUE(tree.insert_child_at(chain[i], 0, chain[i + 1]).ok());
    }
  }
  tree.set_text_dimensions(chain.back(), {40.0f, 12.0f});
  return chain;
}

Style chain_style(Display display) {
  Style style;
  style.display = display;
  style.padding = {LengthPercentage::fixed(0.25f), LengthPercentage::fixed(0.0f), LengthPercentage::fixed(0.0f),
                   LengthPercentage::fixed(0.0f)};
  return style;
}

constexpr Size<AvailableSpace> kSpace{AvailableSpace::definite(800.0f), AvailableSpace::max_content()};

class DeepChain : public ::testing::TestWithParam<Display> {};

// Every level of a uniform chain lays out like the same level counted from
// the leaf in a short chain, which fits on any stack: the deep path computes
// what the ordinary path computes.
TEST_P(DeepChain, HundredThousandLevelsLayOutLikeAShortChain) {
  constexpr std::size_t kDeep = 100000;
  constexpr std::size_t kShort = 64;
  EngineTree deep_tree(kDeep);
  const std::vector<NodeHandle> deep = build_chain(deep_tree, kDeep, chain_style(GetParam()));
  ASSERT_TRUE(deep_tree.lay_out_subtree(deep.front(), kSpace, &measure_text, nullptr).ok());

  EngineTree short_tree;
  const std::vector<NodeHandle> shallow = build_chain(short_tree, kShort, chain_style(GetParam()));
  ASSERT_TRUE(short_tree.lay_out_subtree(shallow.front(), kSpace, &measure_text, nullptr).ok());

  for (std::size_t from_leaf = 0; from_leaf < kShort - 1; ++from_leaf) {
    const Layout& expected = short_tree.unrounded_layout(shallow[kShort - 1 - from_leaf]);
    ASSERT_EQ(deep_tree.unrounded_layout(deep[kDeep - 1 - from_leaf]), expected) << "level " << from_leaf;
  }

  // Dirty marks walk the whole chain; a second computation reuses nothing
  // below the mark and still gives the same results.
  deep_tree.mark_dirty(deep.back());
  ASSERT_TRUE(deep_tree.lay_out_subtree(deep.front(), kSpace, &measure_text, nullptr).ok());
  EXPECT_EQ(deep_tree.unrounded_layout(deep.back()), short_tree.unrounded_layout(shallow.back()));

  // Cutting the chain in the middle leaves two chains that still lay out.
  deep_tree.remove_node(deep[kDeep / 2]);
  EXPECT_FALSE(deep_tree.parent(deep[kDeep / 2 + 1]).has_value());
  ASSERT_TRUE(deep_tree.lay_out_subtree(deep[kDeep / 2 + 1], kSpace, &measure_text, nullptr).ok());
  EXPECT_EQ(deep_tree.unrounded_layout(deep.back()), short_tree.unrounded_layout(shallow.back()));
  // The tree's destructor frees the rest of the chain.
}

INSTANTIATE_TEST_SUITE_P(Displays, DeepChain, ::testing::Values(Display::Flex, Display::Grid),
                         [](const auto& info) { return info.param == Display::Flex ? "Flex" : "Grid"; });

TEST(DeepTree, BeyondTheLimitFailsAndChangesNothing) {
  EngineTree tree(kMaxLayoutDepth + 1);
  const std::vector<NodeHandle> chain = build_chain(tree, kMaxLayoutDepth + 1, chain_style(Display::Flex));
  const Result<void, EngineError> result = tree.lay_out_subtree(chain.front(), kSpace, &measure_text, nullptr);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, EngineError::Kind::TreeTooDeep);
  EXPECT_EQ(result.error().node, chain.front());
  EXPECT_EQ(result.error().depth, kMaxLayoutDepth + 1);
  EXPECT_EQ(render(result.error()), "TreeTooDeep { root: NodeId(" + std::to_string(chain.front().to_u64()) +
                                        "), depth: " + std::to_string(kMaxLayoutDepth + 1) + ", limit: " +
                                        std::to_string(kMaxLayoutDepth) + " }: the tree is too deep for a layout");
  EXPECT_EQ(tree.rounded_layout(chain.back()), Layout{});
  EXPECT_EQ(tree.rounded_layout(chain.front()), Layout{});

  // Once a node near the top is hidden the chain lays out: a hidden subtree
  // is zeroed by a loop, not by recursion.
  Style hidden = tree.style(chain[1]);
  hidden.display = Display::None;
  tree.set_style(chain[1], hidden);
  ASSERT_TRUE(tree.lay_out_subtree(chain.front(), kSpace, &measure_text, nullptr).ok());
  EXPECT_EQ(tree.rounded_layout(chain.back()), Layout{});
}

// The same chain built from the root down: every node is inserted without
// children, so the tree bounds its depth without walking it, until the
// depths it keeps run out (at 255 levels) and it walks as for the chain
// built from the leaf up. Either way each chain lays out as the other, on
// the caller's stack or on one of its own.
TEST(DeepTree, AChainBuiltFromTheRootDownLaysOutAsOneBuiltFromTheLeafUp) {
  for (const std::size_t levels : {1u, 127u, 128u, 129u, 254u, 255u, 256u, 100000u}) {
    EngineTree down;
    std::vector<NodeHandle> from_root{down.create_node(chain_style(Display::Flex)).value()};
    while (from_root.size() < levels) {
      const NodeHandle node = down.create_node(chain_style(Display::Flex)).value();
      ASSERT_TRUE(down.insert_child_at(from_root.back(), 0, node).ok());
      from_root.push_back(node);
    }
    down.set_text_dimensions(from_root.back(), {40.0f, 12.0f});
    EngineTree up;
    const std::vector<NodeHandle> from_leaf = build_chain(up, levels, chain_style(Display::Flex));
    ASSERT_TRUE(down.lay_out_subtree(from_root.front(), kSpace, &measure_text, nullptr).ok()) << levels;
    ASSERT_TRUE(up.lay_out_subtree(from_leaf.front(), kSpace, &measure_text, nullptr).ok()) << levels;
    for (std::size_t i = 0; i < levels; i += 1 + levels / 64) {
      EXPECT_EQ(down.rounded_layout(from_root[i]), up.rounded_layout(from_leaf[i])) << levels << " levels, node " << i;
    }
    // A subtree moved with its children: its depths count from elsewhere.
    if (levels > 2) {
      ASSERT_TRUE(down.remove_child(from_root[0], from_root[1]).ok());
      ASSERT_TRUE(down.insert_child_at(from_root[0], 0, from_root[1]).ok());
      ASSERT_TRUE(down.lay_out_subtree(from_root.front(), kSpace, &measure_text, nullptr).ok()) << levels;
      EXPECT_EQ(down.rounded_layout(from_root.back()), up.rounded_layout(from_leaf.back())) << levels;
    }
  }
}

// The depth is measured once and kept while only text sizes and dirty marks
// change; every edit of a child list or a style measures it again.
TEST(DeepTree, TheKeptDepthFollowsEveryEdit) {
  EngineTree tree(kMaxLayoutDepth + 1);
  const std::vector<NodeHandle> chain = build_chain(tree, kMaxLayoutDepth + 1, chain_style(Display::Flex));
  const NodeHandle leaf = chain.back();
  const NodeHandle last_parent = chain[chain.size() - 2];
  const auto lays_out = [&] { return tree.lay_out_subtree(chain.front(), kSpace, &measure_text, nullptr).ok(); };

  ASSERT_TRUE(tree.remove_child(last_parent, leaf).ok());
  EXPECT_TRUE(lays_out());
  tree.set_text_dimensions(last_parent, {10.0f, 10.0f});
  tree.mark_dirty(chain[5]);
  EXPECT_TRUE(lays_out());
  ASSERT_TRUE(tree.insert_child_at(last_parent, 0, leaf).ok());
  EXPECT_FALSE(lays_out());
  Style hidden = tree.style(chain[1]);
  hidden.display = Display::None;
  tree.set_style(chain[1], hidden);
  EXPECT_TRUE(lays_out());
  tree.set_style(chain[1], chain_style(Display::Flex));
  EXPECT_FALSE(lays_out());
  tree.remove_node(leaf);
  EXPECT_TRUE(lays_out());
}

}  // namespace
}  // namespace pavona::engine
