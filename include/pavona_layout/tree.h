// The native side of one JavaScript LayoutTree: the engine tree, the registry
// that maps the node ids JavaScript sees to engine nodes, and every edit of
// the tree. Every operation checks everything before its first change, so a
// failed call leaves the tree as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// Hands out node ids from 0 upwards, one apart, never twice.
class NodeRegistry {
 public:
  // Number of ids one registry can hand out: every unsigned 32-bit value once.
  static constexpr std::uint64_t kIdCount = std::uint64_t{1} << 32;

  NodeRegistry() = default;
  // A registry whose next id is `next_id`: lets tests reach the end of the ids.
  explicit NodeRegistry(std::uint64_t next_id) : first_id_(next_id), next_id_(next_id) {}

  // Fails with "No node ids left in this LayoutTree" once 4294967295 was handed out.
  CallResult<void> check_room() const;
  // Takes the next id for a node that was just created; check_room first.
  JsNodeId add(EngineHandle node);
  // The engine node of a registered id, or "Node {id} not found".
  CallResult<EngineHandle> find(JsNodeId id) const;
  void remove(JsNodeId id);
  // The bytes of the id table: its chunks and their directory.
  std::size_t allocated_bytes() const;

 private:
  // Ids are handed out in order and never again, so they index a table: id
  // first_id_ + i is entry i % kChunkSize of chunk i / kChunkSize, a removed
  // one a null handle (slot 0). A chunk grows as its ids are handed out and
  // goes once all of them were handed out and removed, so a tree that keeps
  // making and removing nodes holds a table as large as the span of its live
  // ids, in whole chunks.
  static constexpr std::size_t kChunkSize = 4096;
  struct Chunk {
    std::vector<EngineHandle> nodes;
    std::size_t live = 0;
  };
  struct Place {
    std::size_t chunk;
    std::size_t at;
  };
  // Where a registered id's entry is, or nothing.
  std::optional<Place> place(JsNodeId id) const;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::uint64_t first_id_ = 0;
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

  // The bytes of native memory the tree holds (see engine::Tree::allocated_bytes),
  // the id map and this object included. Changes with create_node and
  // remove_node only.
  std::size_t native_bytes() const {
    return sizeof(LayoutTree) + engine_.allocated_bytes() + registry_.allocated_bytes();
  }
  // How far native_bytes() moved since the last call (the first call: since
  // nothing), for whoever tells the host what the tree holds.
  std::int64_t take_memory_change() {
    const std::size_t now = native_bytes();
    const auto change = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(reported_bytes_);
    reported_bytes_ = now;
    return change;
  }
  // The sum of every change taken so far.
  std::size_t reported_bytes() const { return reported_bytes_; }
  engine::Tree& engine_tree() { return engine_; }
  const engine::Tree& engine_tree() const { return engine_; }

 private:
  engine::Tree engine_{16};
  NodeRegistry registry_;
  std::size_t reported_bytes_ = 0;
};

}  // namespace pavona::tree
