// The edits of the native LayoutTree below the binding, resolved through
// node ids: their failure records, the order of their checks, and dirty
// marking along the ancestors of what they change.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/store/tree_internals.h"
#include "expect_record.h"
#include "pavona_layout/layout.h"
#include "pavona_layout/tree.h"
#include "tree/layout_tree_internals.h"

namespace pavona::tree {
namespace {

// Whether the node holds a cached result; false for a removed node.
bool cached(const LayoutTree& tree, JsNodeId id) {
  const auto node = tree.find(id);
  // The order of the operands matters: a removed id makes find fail, and value() may be read only
  // once ok() has held. The engine's store is indexed by the handle's index, not by the JsNodeId.
  return node.ok() &&
         !engine::EngineTreeInternals::store(tree::LayoutTreeInternals::engine(tree))[node.value().index].cache.empty();
}

TEST(LayoutTreeEdits, EngineErrorsCarryThePrefix) {
  LayoutTree tree;
  const JsNodeId parent = tree.create_node({}).value();
  const JsNodeId child = tree.create_node({}).value();
  // The ids in these messages are the engine's own, not the JsNodeIds 0 and 1: 4294967297 is 2^32
  // + 1 for the parent and 4294967298 is 2^32 + 2 for the child.
  expect_record(tree.insert_child(parent, child, 2).error(), CallStatus::GenericFailure,
                "Pavona error: ChildIndexOutOfBounds { parent: NodeId(4294967297), child_index: 2, child_count: 0 }");
  // Both ids resolve, but the insert above failed and attached nothing, so the refusal comes from
  // the engine and not from the id lookup.
  expect_record(tree.remove_child(parent, child).error(), CallStatus::GenericFailure,
                "Pavona error: InvalidChildNode(NodeId(4294967298))");
  // Index 0 is in range for a parent without children, so what is refused here is the node as its
  // own child.
  expect_record(tree.insert_child(parent, parent, 0).error(), CallStatus::GenericFailure,
                "Pavona error: InvalidChildNode(NodeId(4294967297))");
}

TEST(LayoutTreeEdits, LookupsRunParentFirstAndBeforeAnyChange) {
  LayoutTree tree;
  const JsNodeId parent = tree.create_node({}).value();
  // Neither 7 nor 8 exists, so the id named in the record shows which lookup ran first.
  expect_record(tree.insert_child(7, 8, 0).error(), CallStatus::GenericFailure, "Node 7 not found");
  expect_record(tree.insert_child(parent, 8, 0).error(), CallStatus::GenericFailure, "Node 8 not found");
  expect_record(tree.remove_child(7, 8).error(), CallStatus::GenericFailure, "Node 7 not found");
  expect_record(tree.mark_dirty(9).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.remove_node(9).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.set_display(9, engine::Display::None).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.set_style(9, {}).error(), CallStatus::GenericFailure, "Node 9 not found");
  expect_record(tree.set_text_dimensions(9, 1, 1).error(), CallStatus::GenericFailure, "Node 9 not found");
  // The insert that failed on its child had already resolved this parent, and must still have left
  // it without children.
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).child_count(tree.find(parent).value()), 0u);
}

TEST(LayoutTreeEdits, SetDisplayKeepsTheRestOfTheStyle) {
  LayoutTree tree;
  style::LayoutStyle grid;
  // These values differ from the defaults, so a set_display that rebuilt the style instead of
  // changing one field would fail the comparison below.
  grid.display = "grid";
  grid.padding = style::Edges{1, 2, 3, 4};
  grid.flex_direction = "column";
  const JsNodeId id = tree.create_node(grid).value();
  ASSERT_TRUE(tree.set_display(id, engine::Display::Flex).ok());
  engine::Style expected = style::translate(grid);
  expected.display = engine::Display::Flex;
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).style(tree.find(id).value()), expected);
  // Unlike set_display, set_style replaces everything: an empty style brings back the engine's
  // defaults, and the padding and direction are gone.
  ASSERT_TRUE(tree.set_style(id, {}).ok());
  EXPECT_EQ(tree::LayoutTreeInternals::engine(tree).style(tree.find(id).value()), engine::Style{});
}

TEST(LayoutTreeEdits, TextDimensionsAreNarrowedToFloats) {
  LayoutTree tree;
  const JsNodeId id = tree.create_node({}).value();
  // 0.1 has no exact binary form, so its float and double differ; 1e300 is far above the largest
  // float, about 3.4e38, and becomes infinity.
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

  // The checks here are EXPECT and not ASSERT, because a fatal gtest assertion returns from its
  // function and cannot be used in a constructor.
  Chain() {
    root = tree.create_node({}).value();
    middle = tree.create_node({}).value();
    leaf = tree.create_node({}).value();
    other = tree.create_node({}).value();
    EXPECT_TRUE(tree.insert_child(root, middle, 0).ok());
    EXPECT_TRUE(tree.insert_child(middle, leaf, 0).ok());
    // Index 1 is valid only because middle already sits at 0; an index may equal the child count
    // but not exceed it.
    EXPECT_TRUE(tree.insert_child(root, other, 1).ok());
    EXPECT_TRUE(tree.insert_child(leaf, tree.create_node({}).value(), 0).ok());
    EXPECT_TRUE(tree.insert_child(other, tree.create_node({}).value(), 0).ok());
    // Laid out from every node, so each holds a result whatever its container does with children.
    for (JsNodeId id : {leaf, other, middle, root}) EXPECT_TRUE(layout::compute_layout(tree, id, 100, 50).ok());
  }
  // The order must match the one of cached_after, since the two vectors are compared element by
  // element.
  std::vector<bool> cached_nodes() const {
    return {cached(tree, root), cached(tree, middle), cached(tree, leaf), cached(tree, other)};
  }
};

TEST(DirtyMarking, EditsClearTheNodeAndItsAncestorsOnly) {
  struct Case {
    const char* edit;
    // A plain function pointer, so the lambdas can capture nothing and reach the tree only through
    // the Chain they are given.
    void (*run)(Chain&);
    std::vector<bool> cached_after;  // root, middle, leaf, other
  };
  // An edit of the child list dirties the parent, not the child: removeChild leaves leaf cached.
  // In insertChild(other, leaf), leaf moves away from middle, so the old parent, the new one and
  // root are cleared. After removeNode(leaf), leaf reads false because its id is no longer found.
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
    // A new chain for each case, as an edit would leave cleared caches and a changed structure to
    // the next one.
    Chain chain;
    // Without this check a false in cached_after could pass for a node that never held a result.
    ASSERT_EQ(chain.cached_nodes(), (std::vector<bool>{true, true, true, true})) << c.edit;
    c.run(chain);
    EXPECT_EQ(chain.cached_nodes(), c.cached_after) << c.edit;
  }
}

}  // namespace
}  // namespace pavona::tree
