// The native side of one JavaScript LayoutTree: the engine tree, the registry
// that maps the node ids JavaScript sees to engine nodes, and every edit of
// the tree. Every operation checks everything before its first change, so a
// failed call leaves the tree as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "pavona_layout/engine.h"
#include "pavona_layout/error.h"
#include "pavona_layout/style.h"

namespace pavona::tree {

// The id of a node as JavaScript sees it: an unsigned 32-bit number naming
// one node of one LayoutTree, handed out once.
using JsNodeId = std::uint32_t;
// The engine's handle of a node: a slot of its node store and that slot's
// generation. Only the registry below turns one into the other.
using EngineHandle = engine::NodeHandle;

// Hands out node ids from 0 upwards, one apart, never twice. Since ids are
// dense, the table is indexed by id: chunks of kChunkIds handles, a chunk
// freed once every id in it was removed (a removed id never comes back), so
// a tree that keeps creating and removing nodes holds only a pointer per
// kChunkIds ids it ever handed out.
class NodeRegistry {
 public:
  // Number of ids one registry can hand out: every unsigned 32-bit value once.
  static constexpr std::uint64_t kIdCount = std::uint64_t{1} << 32;
  // 256 handles: a chunk of 2 KiB, one allocation per 256 nodes created,
  // and a million ids ever handed out cost 4,096 pointers once removed.
  static constexpr std::size_t kChunkIds = 256;

  NodeRegistry() = default;
  // A registry whose next id is `next_id`: lets tests reach the end of the ids.
  explicit NodeRegistry(std::uint64_t next_id) : first_id_(next_id), next_id_(next_id) {}

  // Fails with "No node ids left in this LayoutTree" once 4294967295 was handed out.
  CallResult<void> check_room() const;
  // Takes the next id for a node that was just created; check_room first.
  JsNodeId add(EngineHandle node);
  // The engine node of a registered id, or "Node {id} not found".
  CallResult<EngineHandle> find(JsNodeId id) const {
    const EngineHandle* entry = entry_of(id);
    if (entry == nullptr || entry->index == 0) return fail(not_found(id));
    return *entry;
  }
  // Unregisters an id; an id that is not registered is left alone.
  void remove(JsNodeId id);
  // The bytes of the table: its chunks and the list of them.
  std::size_t allocated_bytes() const {
    return chunks_.capacity() * sizeof(decltype(chunks_)::value_type) + chunk_count_ * sizeof(Chunk);
  }

 private:
  // Registered ids hold their node; others hold slot 0, which no node has.
  struct Chunk {
    std::array<EngineHandle, kChunkIds> nodes{};
    std::size_t registered = 0;
  };

  const EngineHandle* entry_of(JsNodeId id) const {
    if (id < first_id_ || id >= next_id_) return nullptr;
    const std::uint64_t offset = id - first_id_;
    const Chunk* chunk = chunks_[offset / kChunkIds].get();
    return chunk == nullptr ? nullptr : &chunk->nodes[offset % kChunkIds];
  }
  static ErrorRecord not_found(JsNodeId id);

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t chunk_count_ = 0;  // chunks not freed
  std::uint64_t first_id_ = 0;   // the id of entry 0 of chunk 0
  std::uint64_t next_id_ = 0;
};

// "Pavona error: " followed by the rendering of the engine error.
ErrorRecord engine_failure(const engine::EngineError& error);

class LayoutTree {
 public:
  // An empty tree with room for 16 nodes; the engine rounds every result.
  LayoutTree() = default;
  explicit LayoutTree(NodeRegistry registry) : registry_(std::move(registry)) {}

  CallResult<JsNodeId> create_node(const style::LayoutStyle& style);
  // Replaces the whole style (omitted fields take their defaults).
  CallResult<void> set_style(JsNodeId id, const style::LayoutStyle& style);
  // Moves `child` to position `index` of `parent`'s children (DOM insertion).
  CallResult<void> insert_child(JsNodeId parent, JsNodeId child, std::uint32_t index);
  CallResult<void> remove_child(JsNodeId parent, JsNodeId child);
  // Removes the node; its children become roots and keep their ids.
  CallResult<void> remove_node(JsNodeId id);
  CallResult<void> mark_dirty(JsNodeId id);
  // Sets the display alone; the rest of the style stays.
  CallResult<void> set_display(JsNodeId id, engine::Display display);
  CallResult<void> set_display_flex(JsNodeId id) { return set_display(id, engine::Display::Flex); }
  CallResult<void> set_display_none(JsNodeId id) { return set_display(id, engine::Display::None); }
  // Stores a leaf's measured size, narrowed to floats, unvalidated.
  CallResult<void> set_text_dimensions(JsNodeId id, double width, double height);

  CallResult<EngineHandle> find(JsNodeId id) const { return registry_.find(id); }

  // The bytes of native memory the tree holds (see engine::EngineTree::allocated_bytes),
  // the id map and this object included. Changes with create_node,
  // remove_node, the child-list edits (a node's first child gives it a
  // layout cache) and set_style (the shared styles).
  std::size_t native_bytes() const {
    return sizeof(LayoutTree) + engine_.allocated_bytes() + registry_.allocated_bytes();
  }
  // How far native_bytes() moved since a change was last taken (the first
  // time: since nothing), for whoever tells the host what the tree holds;
  // zero while that is less than `step` bytes either way, the change then
  // staying to be taken with later ones.
  std::int64_t take_memory_change(std::int64_t step = 0) {
    const std::size_t now = native_bytes();
    const auto change = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(reported_bytes_);
    if (change < step && change > -step) return 0;
    reported_bytes_ = now;
    return change;
  }
  // The sum of every change taken so far.
  std::size_t reported_bytes() const { return reported_bytes_; }

  // The layout operations of the engine on registered nodes (find them
  // first): lay out and round the subtree of `root` (engine::EngineTree::lay_out_subtree;
  // an engine error comes back as engine_failure), the rounded box of a
  // node, its number of children, and the work of every computation so far.
  CallResult<void> lay_out_subtree(EngineHandle root, engine::Size<engine::AvailableSpace> available_space,
                                   engine::MeasureFunction measure, void* measure_data);
  engine::Layout rounded_layout(EngineHandle node) const { return engine_.rounded_layout(node); }
  std::size_t child_count(EngineHandle node) const { return engine_.child_count(node); }
  const engine::LayoutCounts& layout_counts() const { return engine_.layout_counts(); }

 private:
  // The engine tree, for the tests (tree/layout_tree_internals.h).
  friend struct LayoutTreeInternals;

  engine::EngineTree engine_{16};
  NodeRegistry registry_;
  std::size_t reported_bytes_ = 0;
};

}  // namespace pavona::tree
