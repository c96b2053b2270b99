// The native LayoutTree below the binding: the registry's ids (and their end),
// edits resolved through ids, their records, and dirty marking along ancestors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
#include <malloc.h>
#define PAVONA_HAS_MALLINFO2 1
#endif

#include "engine/store/tree_internals.h"
#include "pavona_layout/layout.h"
#include "pavona_layout/tree.h"
#include "tree/layout_tree_internals.h"

namespace pavona::tree {
namespace {

void expect_record(const ErrorRecord& record, CallStatus status, const std::string& reason) {
  EXPECT_EQ(record.status(), status);
  EXPECT_EQ(record.reason(), reason);
  EXPECT_EQ(record.cause(), nullptr);
  EXPECT_FALSE(record.holds_exception());
}

// Whether the node holds a cached result; false for a removed node.
bool cached(const LayoutTree& tree, JsNodeId id) {
  const auto node = tree.find(id);
  return node.ok() &&
         !engine::EngineTreeInternals::store(tree::LayoutTreeInternals::engine(tree))[node.value().index].cache.empty();
}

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

TEST(LayoutTreeEdits, EngineErrorsCarryThePrefix) {
  LayoutTree tree;
  const JsNodeId parent = tree.create_node({}).value();
  const JsNodeId child = tree.create_node({}).value();
  expect_record(tree.insert_child(parent, child, 2).error(), CallStatus::GenericFailure,
                "Pavona error: ChildIndexOutOfBounds { parent: NodeId(4294967297), child_index: 2, child_count: 0 }");
  expect_record(tree.remove_child(parent, child).error(), CallStatus::GenericFailure,
                "Pavona error: InvalidChildNode(NodeId(4294967298))");
  expect_record(tree.insert_child(parent, parent, 0).error(), CallStatus::GenericFailure,
                "Pavona error: InvalidChildNode(NodeId(4294967297))");
}

TEST(LayoutTreeEdits, LookupsRunParentFirstAndBeforeAnyChange) {
  LayoutTree tree;
  const JsNodeId parent = tree.create_node({}).value();
  expect_record(tree.insert_child(7, 8, 0).error(), CallStatus::GenericFailure, "Node 7 not found");
  expect_record(tree.insert_child(parent, 8, 0).error(), CallStatus::GenericFailure, "Node 8 not found");
  expect_record(tree.remove_child(7, 8).error(), CallStatus::GenericFailure, "Node 7 not found");
  expect_record(tree.mark_dirty(9).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.remove_node(9).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.set_display(9, engine::Display::None).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.set_style(9, {}).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.set_text_dimensions(9, 1, 1).error(), CallStatus::GenericFailure, "Node 9 not found");
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).child_count(tree.find(parent).value()), 0u);
}

TEST(LayoutTreeEdits, SetDisplayKeepsTheRestOfTheStyle) {
  LayoutTree tree;
  style::LayoutStyle grid;
  grid.display = "grid";
  grid.padding = style::Edges{1, 2, 3, 4};
  grid.flex_direction = "column";
  const JsNodeId id = tree.create_node(grid).value();
  ASSERT_TRUE(tree.set_display(id, engine::Display::Flex).ok());
  engine::Style expected = style::translate(grid);
  expected.display = engine::Display::Flex;
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).style(tree.find(id).value()), expected);
  ASSERT_TRUE(tree.set_style(id, {}).ok());
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).style(tree.find(id).value()), engine::Style{});
}

TEST(LayoutTreeEdits, TextDimensionsAreNarrowedToFloats) {
  LayoutTree tree;
  const JsNodeId id = tree.create_node({}).value();
  ASSERT_TRUE(tree.set_text_dimensions(id, 0.1, 1e300).ok());
  const engine::TextDimensions* text = tree::LayoutTreeInternals::engine(tree).text_dimensions(tree.find(id).value());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->width, 0.1f);
  EXPECT_TRUE(std::isinf(text->height));
}

// A chain root > middle > leaf beside other, laid out so that every node holds
// a cached result: leaf and other hold a child each, as a node without
// children keeps no cache.
struct Chain {
  LayoutTree tree;
  JsNodeId root, middle, leaf, other;

  Chain() {
    root = tree.create_node({}).value();
    middle = tree.create_node({}).value();
    leaf = tree.create_node({}).value();
    other = tree.create_node({}).value();
    EXPECT_TRUE(tree.insert_child(root, middle, 0).ok());
    EXPECT_TRUE(tree.insert_child(middle, leaf, 0).ok());
    EXPECT_TRUE(tree.insert_child(root, other, 1).ok());
    EXPECT_TRUE(tree.insert_child(leaf, tree.create_node({}).value(), 0).ok());
    EXPECT_TRUE(tree.insert_child(other, tree.create_node({}).value(), 0).ok());
    // Laid out from every node, so each holds a result whatever its container does with children.
    for (JsNodeId id : {leaf, other, middle, root}) EXPECT_TRUE(layout::compute_layout(tree, id, 100, 50).ok());
  }
  std::vector<bool> cached_nodes() const {
    return {cached(tree, root), cached(tree, middle), cached(tree, leaf), cached(tree, other)};
  }
};

TEST(DirtyMarking, EditsClearTheNodeAndItsAncestorsOnly) {
  struct Case {
    const char* edit;
    void (*run)(Chain&);
    std::vector<bool> cached_after;  // root, middle, leaf, other
  };
  const std::vector<Case> cases{
      {"markDirty(leaf)", [](Chain& c) { EXPECT_TRUE(c.tree.mark_dirty(c.leaf).ok()); }, {false, false, false, true}},
      {"markDirty(middle)",
       [](Chain& c) { EXPECT_TRUE(c.tree.mark_dirty(c.middle).ok()); },
       {false, false, true, true}},
      {"markDirty(root)", [](Chain& c) { EXPECT_TRUE(c.tree.mark_dirty(c.root).ok()); }, {false, true, true, true}},
      {"setStyle(leaf)", [](Chain& c) { EXPECT_TRUE(c.tree.set_style(c.leaf, {}).ok()); }, {false, false, false, true}},
      {"setDisplayNone(leaf)",
       [](Chain& c) { EXPECT_TRUE(c.tree.set_display(c.leaf, engine::Display::None).ok()); },
       {false, false, false, true}},
      {"setTextDimensions(leaf)",
       [](Chain& c) { EXPECT_TRUE(c.tree.set_text_dimensions(c.leaf, 1, 1).ok()); },
       {false, false, false, true}},
      {"removeChild(middle, leaf)",
       [](Chain& c) { EXPECT_TRUE(c.tree.remove_child(c.middle, c.leaf).ok()); },
       {false, false, true, true}},
      {"removeNode(leaf)", [](Chain& c) { EXPECT_TRUE(c.tree.remove_node(c.leaf).ok()); }, {false, false, false, true}},
      {"insertChild(other, leaf)",
       [](Chain& c) { EXPECT_TRUE(c.tree.insert_child(c.other, c.leaf, 0).ok()); },
       {false, false, true, false}},
      {"createNode", [](Chain& c) { EXPECT_TRUE(c.tree.create_node({}).ok()); }, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    Chain chain;
    ASSERT_EQ(chain.cached_nodes(), (std::vector<bool>{true, true, true, true})) << c.edit;
    c.run(chain);
    EXPECT_EQ(chain.cached_nodes(), c.cached_after) << c.edit;
  }
}

// Memory changes are taken in steps: a change smaller than the step waits
// and is taken with later ones, so what was taken never drifts from what the
// tree holds by a step or more, growing or shrinking.
TEST(NativeBytes, ChangesAreTakenInSteps) {
  constexpr std::int64_t kStep = 16 * 1024;
  LayoutTree tree;
  std::int64_t taken = tree.take_memory_change();
  const auto drift = [&] {
    return static_cast<std::int64_t>(tree.native_bytes()) - static_cast<std::int64_t>(tree.reported_bytes());
  };
  int takes = 0;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(tree.create_node({}).ok());
    if (const std::int64_t change = tree.take_memory_change(kStep); change != 0) {
      EXPECT_GE(change, kStep);
      taken += change;
      ++takes;
    }
    ASSERT_LT(drift(), kStep);
  }
  EXPECT_GT(takes, 1);
  EXPECT_LT(takes, 200) << "one take per node";
  for (JsNodeId id = 0; id < 2000; ++id) {
    ASSERT_TRUE(tree.remove_node(id).ok());
    taken += tree.take_memory_change(kStep);
    ASSERT_GT(drift(), -kStep);
  }
  EXPECT_EQ(taken, static_cast<std::int64_t>(tree.reported_bytes()));
  taken += tree.take_memory_change();
  EXPECT_EQ(taken, static_cast<std::int64_t>(tree.native_bytes()));
}

// What a tree reports to V8 as external memory is what it holds on the heap:
// checked against the allocator's own count (glibc's from 2.33 on, so not
// under a sanitizer, whose allocator keeps none).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAVONA_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PAVONA_SANITIZED_ALLOCATOR 1
#endif

TEST(NativeBytes, CountWhatTheTreeHoldsOnTheHeap) {
#if !defined(PAVONA_HAS_MALLINFO2) || defined(PAVONA_SANITIZED_ALLOCATOR)
  GTEST_SKIP() << "needs glibc's allocator statistics";
#else
  // Chains of `chain` nodes below one root: containers but for the last of
  // each chain.
  struct Case {
    const char* name;
    int nodes;
    int removed;  // the last nodes removed again
    int chain;
    bool distinct_styles;  // every node a style of its own, or all the same
  };
  for (const Case& c :
       {Case{"1,000 nodes laid out", 1000, 0, 10, false}, Case{"20,000 nodes laid out", 20000, 0, 10, false},
        Case{"20,000 nodes, half removed", 20000, 10000, 10, false},
        Case{"20,000 leaves of one root", 20000, 0, 1, false},
        Case{"20,000 nodes of distinct styles", 20000, 0, 10, true}}) {
    const auto in_use = [] {
      const struct mallinfo2 info = mallinfo2();
      return info.uordblks + info.hblkhd;  // small blocks, and the large ones that are mapped on their own
    };
    const std::size_t before = in_use();
    auto tree = std::make_unique<LayoutTree>();
    const JsNodeId root = tree->create_node({}).value();
    for (int i = 1; i < c.nodes; ++i) {
      style::LayoutStyle style;
      if (c.distinct_styles) style.flex_grow = i;
      const JsNodeId id = tree->create_node(style).value();
      ASSERT_TRUE(tree->insert_child((i - 1) % c.chain == 0 ? root : id - 1, id, 0).ok());
      ASSERT_TRUE(tree->set_text_dimensions(id, 10, 10).ok());
    }
    ASSERT_TRUE(layout::compute_layout(*tree, root, 800, std::nullopt).ok());
    for (int i = 0; i < c.removed; ++i) ASSERT_TRUE(tree->remove_node(static_cast<JsNodeId>(c.nodes - 1 - i)).ok());
    const double held = static_cast<double>(in_use() - before);
    const double counted = static_cast<double>(tree->native_bytes());
    EXPECT_GT(counted, 0.8 * held) << c.name << ": counted " << counted << " of " << held << " bytes";
    EXPECT_LT(counted, 1.25 * held) << c.name << ": counted " << counted << " of " << held << " bytes";
  }
#endif
}

}  // namespace
}  // namespace pavona::tree
