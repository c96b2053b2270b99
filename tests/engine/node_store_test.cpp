/*
 * Checks node handles, the child list and error text against exact expected values. The handle
 * tests go through the public tree calls alone, while the child-list tests drive the container
 * directly beside a std::vector that receives the same edits. Each edit is made to both, so the
 * vector is the reference for order and size. The error test compares whole rendered strings, so a
 * change in wording or handle packing shows up there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/store/child_list.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

TEST(NodeStore, HandlesFollowTheGenerationScheme) {
  EngineTree tree;
  const NodeHandle first = tree.create_node(Style{}).value();
  const NodeHandle second = tree.create_node(Style{}).value();
  // The generation fills the high 32 bits and the slot index the low 32: (1 << 32) + 1 =
  // 4294967297.
  EXPECT_EQ(first.to_u64(), 4294967297u);  // generation 1, slot 1
  EXPECT_EQ(second.to_u64(), (1ull << 32) | 2u);

  tree.remove_node(first);
  EXPECT_FALSE(tree.contains(first));
  const NodeHandle reused = tree.create_node(Style{}).value();
  EXPECT_EQ(reused.index, 1u);
  // One removal and one reuse take the slot from generation 1 to 3, not 2, so code that counts
  // generations must expect a step of two per reuse.
  EXPECT_EQ(reused.generation, 3u);
  EXPECT_FALSE(tree.contains(first)) << "a stale handle must not resolve to the slot's new node";
}

TEST(NodeStore, MostRecentlyFreedSlotIsReusedFirst) {
  EngineTree tree;
  const NodeHandle a = tree.create_node(Style{}).value();
  const NodeHandle b = tree.create_node(Style{}).value();
  tree.create_node(Style{}).value();
  tree.remove_node(a);
  tree.remove_node(b);
  // Freed slots come back last in, first out: a was freed before b, so b's slot is handed out
  // first.
  EXPECT_EQ(tree.create_node(Style{}).value().index, b.index);
  EXPECT_EQ(tree.create_node(Style{}).value().index, a.index);
}

// Inserts and erases anywhere, in lists kept around a few sizes so that
// some stay inside the list and some step over to a block of their own, and
// moves of both: the list always holds what a vector would.
TEST(ChildList, HoldsWhatAVectorWouldAndFindsEveryChild) {
  // The fixed seed repeats the same sequence on each run, so the step number in a failure message
  // is enough to reproduce it.
  std::uint32_t state = 3;
  const auto random = [&](std::size_t below) {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, and the lowest merely
    // alternates; without the shift, random(2) would flip in a fixed pattern.
    return static_cast<std::size_t>(state >> 8) % below;
  };
  const auto same = [](const ChildList& list, const std::vector<NodeIndex>& want) {
    const std::span<const NodeIndex> items = list;
    return list.size() == want.size() && std::equal(items.begin(), items.end(), want.begin(), want.end()) &&
           std::equal(list.rbegin(), list.rend(), want.rbegin(), want.rend());
  };
  for (const std::size_t around : {1, 2, 3, 9}) {
    ChildList list;
    std::vector<NodeIndex> want;
    for (int step = 0; step < 500; ++step) {
      // An empty list must insert, as random(0) below would divide by zero. The size stays within
      // around + 1, so around 1 moves between 0 and 2 children.
      if (want.empty() || (want.size() < around + 1 && random(2) == 0)) {
        const std::size_t at = random(want.size() + 1);
        // step + 1 never repeats within a list, so finding by value has just one right position.
        const auto child = static_cast<NodeIndex>(step + 1);
        list.insert(at, child);
        want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), child);
      } else {
        const std::size_t at = random(want.size());
        const NodeIndex* found = list.find(want[at]);
        ASSERT_EQ(found, list.begin() + at) << "around " << around << ", step " << step;
        list.erase(found);
        want.erase(want.begin() + static_cast<std::ptrdiff_t>(at));
      }
      ASSERT_TRUE(same(list, want)) << "around " << around << ", step " << step;
      if (step % 7 != 0) continue;
      ChildList moved(std::move(list));
      ASSERT_TRUE(list.empty());
      ASSERT_TRUE(same(moved, want)) << "moved, around " << around << ", step " << step;
      ChildList other;
      other.insert(0, 99);
      // The target already holds a child, so assignment has to replace contents, not just fill an
      // empty list. The move back then reuses a list that was itself moved from.
      other = std::move(moved);
      ASSERT_TRUE(same(other, want)) << "assigned, around " << around << ", step " << step;
      list = std::move(other);
    }
  }
}

// Children taken from the front leave their places at the start of the
// block; growing again, moving and freeing must still find the block.
TEST(ChildList, TakesChildrenFromEitherEndAndGrowsAgain) {
  ChildList list;
  std::vector<NodeIndex> want;
  for (NodeIndex child = 1; child <= 1000; ++child) {
    list.insert(list.size(), child);
    want.push_back(child);
  }
  const std::size_t block_bytes = list.heap_bytes();
  for (int round = 0; round < 300; ++round) {
    // Two of three removals are at the front: 200 there and 100 at the back leave children 201 to
    // 900.
    const bool front = round % 3 != 2;
    const NodeIndex child = front ? want.front() : want.back();
    list.erase(list.find(child));
    want.erase(front ? want.begin() : want.end() - 1);
  }
  EXPECT_EQ(list.heap_bytes(), block_bytes) << "taking children out keeps the block";
  // Adds 300 at each end, reaching 1300 children, more than the 1000 held before.
  for (NodeIndex child = 2000; child < 2600; ++child) {
    const std::size_t at = child % 2 == 0 ? 0 : list.size();
    list.insert(at, child);
    want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), child);
  }
  ChildList moved(std::move(list));
  const std::span<const NodeIndex> items = moved;
  EXPECT_TRUE(std::equal(items.begin(), items.end(), want.begin(), want.end()));
}

TEST(EngineError, Renders) {
  const NodeHandle node{1, 1};
  EXPECT_EQ(render(EngineError{EngineError::Kind::ChildIndexOutOfBounds, node, 2, 0}),
            "ChildIndexOutOfBounds { parent: NodeId(4294967297), child_index: 2, child_count: 0 }");
  EXPECT_EQ(render(EngineError{EngineError::Kind::InvalidChildNode, node}), "InvalidChildNode(NodeId(4294967297))");
}

}  // namespace
}  // namespace pavona::engine
