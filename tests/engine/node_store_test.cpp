#include <gtest/gtest.h>

#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

TEST(NodeStore, HandlesFollowTheGenerationScheme) {
  Tree tree;
  const NodeHandle first = tree.create_node(Style{}).value();
  const NodeHandle second = tree.create_node(Style{}).value();
  EXPECT_EQ(first.to_u64(), 4294967297u);  // generation 1, slot 1
  EXPECT_EQ(second.to_u64(), (1ull << 32) | 2u);

  tree.remove_node(first);
  EXPECT_FALSE(tree.contains(first));
  const NodeHandle reused = tree.create_node(Style{}).value();
  EXPECT_EQ(reused.index, 1u);
  EXPECT_EQ(reused.generation, 3u);
  EXPECT_FALSE(tree.contains(first)) << "a stale handle must not resolve to the slot's new node";
}

TEST(NodeStore, MostRecentlyFreedSlotIsReusedFirst) {
  Tree tree;
  const NodeHandle a = tree.create_node(Style{}).value();
  const NodeHandle b = tree.create_node(Style{}).value();
  tree.create_node(Style{}).value();
  tree.remove_node(a);
  tree.remove_node(b);
  EXPECT_EQ(tree.create_node(Style{}).value().index, b.index);
  EXPECT_EQ(tree.create_node(Style{}).value().index, a.index);
}

TEST(EngineError, Renders) {
  const NodeHandle node{1, 1};
  EXPECT_EQ(render(EngineError{EngineError::Kind::ChildIndexOutOfBounds, node, 2, 0}),
            "ChildIndexOutOfBounds { parent: NodeId(4294967297), child_index: 2, child_count: 0 }");
  EXPECT_EQ(render(EngineError{EngineError::Kind::InvalidChildNode, node}), "InvalidChildNode(NodeId(4294967297))");
}

}  // namespace
}  // namespace pavona::engine
