// The registry of a LayoutTree: node ids handed out once, from 0 to the last
// unsigned 32-bit value, and the table that finds each id's engine node.
#include <gtest/gtest.h>

#include <vector>

#include "expect_record.h"
#include "pavona_layout/tree.h"
#include "tree/layout_tree_internals.h"

namespace pavona::tree {
namespace {

TEST(NodeRegistry, IdsCountUpAndAreNeverReused) {
  LayoutTree tree;
  EXPECT_EQ(tree.create_node({}).value(), 0u);
  EXPECT_EQ(tree.create_node({}).value(), 1u);
  ASSERT_TRUE(tree.remove_node(0).ok());
  EXPECT_EQ(tree.create_node({}).value(), 2u);
  expect_record(tree.find(0).error(), CallStatus::GenericFailure, "Node 0 not found");
  expect_record(tree.find(4294967295u).error(), CallStatus::GenericFailure, "Node 4294967295 not found");
}

TEST(NodeRegistry, RefusesNewIdsAfterTheLastOne) {
  LayoutTree tree(NodeRegistry(4294967294u));
  EXPECT_EQ(tree.create_node({}).value(), 4294967294u);
  EXPECT_EQ(tree.create_node({}).value(), 4294967295u);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto refused = tree.create_node({});
    ASSERT_FALSE(refused.ok());
    expect_record(refused.error(), CallStatus::GenericFailure, "No node ids left in this LayoutTree");
  }
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).node_count(), 2u) << "a refused createNode makes no engine node";
  EXPECT_FALSE(tree.find(0).ok()) << "the counter did not wrap to 0";
  EXPECT_TRUE(tree.find(4294967295u).ok());
  EXPECT_TRUE(tree.remove_node(4294967294u).ok());
  EXPECT_FALSE(tree.create_node({}).ok()) << "removing a node gives no id back";
}

TEST(NodeRegistry, RegistryAloneHandsOutUntilTheEnd) {
  NodeRegistry registry(NodeRegistry::kIdCount - 1);
  ASSERT_TRUE(registry.check_room().ok());
  EXPECT_EQ(registry.add(engine::NodeHandle{1, 1}), 4294967295u);
  EXPECT_FALSE(registry.check_room().ok());
}

// The id table is indexed by id: across its chunks every live id is found and
// every removed one is not, and ids made and removed by the million leave it
// no larger than a few chunks.
TEST(NodeRegistry, RemovedIdsAreGoneAndTheirTableWithThem) {
  NodeRegistry registry;
  const auto handle = [](std::uint64_t i) { return engine::NodeHandle{static_cast<std::uint32_t>(i % 1000 + 1), 1}; };
  for (std::uint64_t i = 0; i < 20000; ++i) {
    const JsNodeId id = registry.add(handle(i));
    if (i % 7 != 0) registry.remove(id);
  }
  registry.remove(7);  // twice: still gone, the count of its chunk unchanged
  registry.remove(7);
  for (std::uint64_t i = 0; i < 20000; ++i) {
    const auto found = registry.find(static_cast<JsNodeId>(i));
    if (i % 7 == 0 && i != 7) {
      ASSERT_TRUE(found.ok()) << i;
      EXPECT_EQ(found.value(), handle(i)) << i;
    } else {
      EXPECT_FALSE(found.ok()) << i;
    }
  }
  EXPECT_FALSE(registry.find(20000).ok());

  NodeRegistry churned;
  for (int i = 0; i < 1000000; ++i) churned.remove(churned.add(handle(static_cast<std::uint64_t>(i))));
  EXPECT_LT(churned.allocated_bytes(), std::size_t{100000});
  EXPECT_EQ(churned.add(handle(1)), 1000000u);
  EXPECT_TRUE(churned.find(1000000u).ok());
  EXPECT_FALSE(churned.find(999999u).ok());
}

// Removing ids in any order, across the registry's chunks: every removed id
// stays "not found" (twice removed is no error), every other id keeps its
// node, and the memory of a chunk goes once all of its ids are gone, except
// the chunk that the next ids go to.
TEST(NodeRegistry, RemovedIdsStayUnknownAndTheirMemoryGoes) {
  constexpr std::uint32_t kChunk = NodeRegistry::kChunkIds;
  struct Case {
    const char* name;
    std::uint64_t first_id;
    std::uint32_t count;
    std::uint32_t removed_from, removed_to;  // removed, in descending order
    bool shrinks;
  };
  for (const Case& c : {
           Case{"a whole chunk from its end", 0, 3 * kChunk, 2 * kChunk - 1, kChunk, true},
           Case{"all but one id of a chunk", 0, 2 * kChunk, kChunk - 1, 1, false},
           Case{"the chunk being filled", 0, kChunk + 5, kChunk + 4, kChunk, false},
           Case{"every id, the last chunk full", 0, 2 * kChunk, 2 * kChunk - 1, 0, true},
           Case{"a registry that starts late", 4294967295u - kChunk - 3, kChunk + 3, kChunk + 2, 0, true},
       }) {
    NodeRegistry registry(c.first_id);
    for (std::uint32_t i = 0; i < c.count; ++i) {
      const JsNodeId id = registry.add(engine::NodeHandle{i + 1, 1});
      ASSERT_EQ(id, c.first_id + i) << c.name;
    }
    const std::size_t full = registry.allocated_bytes();
    for (std::uint32_t i = c.removed_from + 1; i-- > c.removed_to;) {
      registry.remove(static_cast<JsNodeId>(c.first_id + i));
      registry.remove(static_cast<JsNodeId>(c.first_id + i));
    }
    for (std::uint32_t i = 0; i < c.count; ++i) {
      const auto id = static_cast<JsNodeId>(c.first_id + i);
      const auto found = registry.find(id);
      if (i >= c.removed_to && i <= c.removed_from) {
        ASSERT_FALSE(found.ok()) << c.name << ": id " << id;
        expect_record(found.error(), CallStatus::GenericFailure, "Node " + std::to_string(id) + " not found");
      } else {
        ASSERT_TRUE(found.ok()) << c.name << ": id " << id;
        EXPECT_EQ(found.value(), (engine::NodeHandle{i + 1, 1})) << c.name;
      }
    }
    EXPECT_EQ(registry.allocated_bytes() < full, c.shrinks) << c.name;
    if (c.first_id + c.count < NodeRegistry::kIdCount) {
      const JsNodeId next = registry.add(engine::NodeHandle{9, 1});
      EXPECT_EQ(next, c.first_id + c.count) << c.name;
      EXPECT_EQ(registry.find(next).value(), (engine::NodeHandle{9, 1})) << c.name;
    }
    EXPECT_FALSE(registry.find(static_cast<JsNodeId>(c.first_id + c.count + 1)).ok()) << c.name;
    if (c.first_id > 0) {
      EXPECT_FALSE(registry.find(static_cast<JsNodeId>(c.first_id - 1)).ok()) << c.name;
    }
  }
}

}  // namespace
}  // namespace pavona::tree
