/*
 * Builds and edits the engine's tree of nodes through handles, and drops the cached layouts that
 * an edit makes stale. The nodes live in one NodeStore owned by the EngineTree, and the edits keep
 * both directions of a link in step: the parent's child list and the child's parent index.
 * Inserting or removing a child checks its arguments first, then changes the links, then dirties
 * the chain from the affected parent upwards, so results cached elsewhere survive. Edits of
 * structure or style also make the store forget its layout depth; new text or a plain mark_dirty
 * does not.
 */
#include <string>

#include "engine/cache/reuse_policy.h"
#include "engine/rounding/rounding.h"
#include "engine/store/node_store.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

std::string render(NodeHandle id) { return "NodeId(" + std::to_string(id.to_u64()) + ")"; }

// Discards the cached results of a node and of every ancestor. An empty
// cache says nothing about the ancestors (a hidden layout empties the caches
// of a subtree only), but a node dirtied since the last computation had its
// whole ancestor chain dirtied then, every new parent's chain is dirtied when
// a node moves, and only a computation fills caches again: the walk stops at
// such a node, so building a deep tree does not walk it over and over.
void mark_dirty_chain(NodeStore& store, NodeIndex index) {
  const std::uint32_t epoch = store.computation_epoch();
  while (index != kNoNode) {
    Node& node = store[index];
    if (node.dirtied_in_epoch == epoch) return;
    node.dirtied_in_epoch = epoch;
    forget_cached_layouts(node);
    forget_rounding(node);
    index = node.parent;
  }
}

}  // namespace

std::string render(const EngineError& error) {
  switch (error.kind) {
    case EngineError::Kind::ChildIndexOutOfBounds:
      return "ChildIndexOutOfBounds { parent: " + render(error.node) +
             ", child_index: " + std::to_string(error.child_index) +
             ", child_count: " + std::to_string(error.child_count) + " }";
    case EngineError::Kind::InvalidChildNode:
      return "InvalidChildNode(" + render(error.node) + ")";
    case EngineError::Kind::TreeTooDeep:
      return "TreeTooDeep { root: " + render(error.node) + ", depth: " + std::to_string(error.depth) +
             ", limit: " + std::to_string(kMaxLayoutDepth) + " }: the tree is too deep for a layout";
  }
  // Reached only by a kind without a case above. The switch has no default, so a compiler can warn
  // when a new kind is added.
  return {};
}

EngineTree::EngineTree(std::size_t capacity) : store_(std::make_unique<NodeStore>(capacity)) {}
// Defaulted here, where node_store.h makes NodeStore a complete type, as deleting the store needs.
// After a move the source tree has no store, so it may only be destroyed or assigned to.
EngineTree::~EngineTree() = default;
EngineTree::EngineTree(EngineTree&&) noexcept = default;
EngineTree& EngineTree::operator=(EngineTree&&) noexcept = default;

Result<NodeHandle, EngineError> EngineTree::create_node(const Style& style) { return store_->allocate(style); }

// The accessors and edits below pass on only the handle's index, so their callers must hold a
// handle that is still live.
bool EngineTree::contains(NodeHandle node) const { return store_->contains(node); }
std::size_t EngineTree::node_count() const { return store_->live_count(); }

std::size_t EngineTree::allocated_bytes() const { return sizeof(NodeStore) + store_->allocated_bytes(); }

const Style& EngineTree::style(NodeHandle node) const { return (*store_)[node.index].style(); }

void EngineTree::set_style(NodeHandle node, const Style& style) {
  store_->set_style(node.index, style);
  store_->forget_layout_depth();
  mark_dirty_chain(*store_, node.index);
}

Result<void, EngineError> EngineTree::insert_child_at(NodeHandle parent, std::size_t index, NodeHandle child) {
  NodeStore& store = *store_;
  // A node cannot become a child of itself or of one of its descendants; a
  // node without children has no descendants.
  if (parent.index == child.index || !store[child.index].children.empty()) {
    // The climb starts at the parent itself, so its first step catches a node inserted into
    // itself. This check and the index check below come before the first change, so a refused
    // insertion leaves the tree as it was.
    for (NodeIndex ancestor = parent.index; ancestor != kNoNode; ancestor = store[ancestor].parent) {
      if (ancestor == child.index) return fail(EngineError{EngineError::Kind::InvalidChildNode, child});
    }
  }
  Node& parent_node = store[parent.index];
  Node& child_node = store[child.index];
  const bool already_here = child_node.parent == parent.index;
  // The index counts positions after the child has left its old place. With three children, moving
  // one of them within the same parent allows 0 to 2, while a new child may go to 0 to 3.
  const std::size_t count = parent_node.children.size() - (already_here ? 1 : 0);
  if (index > count) {
    return fail(EngineError{EngineError::Kind::ChildIndexOutOfBounds, parent, index, count});
  }
  // The old parent must be detached and dirtied while child_node.parent still names it; the
  // assignment further down overwrites that link.
  if (child_node.parent != kNoNode) {
    store.erase_child(child_node.parent, child.index);
    mark_dirty_chain(store, child_node.parent);
  }
  store.insert_child(parent.index, index, child.index);
  child_node.parent = parent.index;
  store.note_depth(parent_node, child_node);
  store.forget_layout_depth();
  mark_dirty_chain(store, parent.index);
  return {};
}

Result<void, EngineError> EngineTree::remove_child(NodeHandle parent, NodeHandle child) {
  NodeStore& store = *store_;
  Node& child_node = store[child.index];
  if (child_node.parent != parent.index) return fail(EngineError{EngineError::Kind::InvalidChildNode, child});
  store.erase_child(parent.index, child.index);
  child_node.parent = kNoNode;
  store.forget_layout_depth();
  mark_dirty_chain(store, parent.index);
  return {};
}

void EngineTree::remove_node(NodeHandle node) {
  NodeStore& store = *store_;
  Node& removed = store[node.index];
  if (removed.parent != kNoNode) {
    store.erase_child(removed.parent, node.index);
    mark_dirty_chain(store, removed.parent);
  }
  // The children are not removed with their parent: each becomes a root with its own subtree
  // intact. This has to happen before release, while the child list still belongs to this node.
  for (NodeIndex child : removed.children) store[child].parent = kNoNode;
  store.release(node.index);
  store.forget_layout_depth();
}

std::size_t EngineTree::child_count(NodeHandle node) const { return (*store_)[node.index].children.size(); }

// The index must be below child_count(node); unlike insert_child_at, this does not report a bad
// one as an error.
NodeHandle EngineTree::child_at(NodeHandle node, std::size_t index) const {
  return store_->id_of((*store_)[node.index].children[index]);
}

std::optional<NodeHandle> EngineTree::parent(NodeHandle node) const {
  const NodeIndex parent = (*store_)[node.index].parent;
  if (parent == kNoNode) return std::nullopt;
  return store_->id_of(parent);
}

void EngineTree::set_text_dimensions(NodeHandle node, TextDimensions text) {
  Node& target = (*store_)[node.index];
  target.has_text = true;
  target.text = text;
  mark_dirty_chain(*store_, node.index);
}

const TextDimensions* EngineTree::text_dimensions(NodeHandle node) const {
  const Node& target = (*store_)[node.index];
  return target.has_text ? &target.text : nullptr;
}

void EngineTree::mark_dirty(NodeHandle node) { mark_dirty_chain(*store_, node.index); }

Layout EngineTree::rounded_layout(NodeHandle node) const { return engine::rounded_layout((*store_)[node.index]); }
const Layout& EngineTree::unrounded_layout(NodeHandle node) const { return (*store_)[node.index].unrounded; }
const LayoutCounts& EngineTree::layout_counts() const { return store_->layout_counts(); }

}  // namespace pavona::engine
