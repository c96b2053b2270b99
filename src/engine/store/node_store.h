// The node store: generational slots holding every node of one EngineTree.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/cache/layout_cache.h"
#include "engine/rounding/rounding_state.h"
#include "engine/store/child_list.h"
#include "engine/store/style_pool.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {

inline constexpr NodeIndex kNoNode = 0;

struct Node {
  const Style& style() const { return *shared_style; }

  // The node's style, shared with every node of the same style (StylePool).
  const Style* shared_style = nullptr;
  ChildList children;
  // Next to the child list, which every lookup of the cache reads as well.
  LayoutCache cache;
  NodeIndex parent = kNoNode;
  bool has_text = false;
  // Whether rounding may leave the subtree as it last rounded it.
  RoundedMark rounded;
  // Levels below the parentless node it was inserted under, as insertion
  // found them, up to kUnknownDepth (NodeStore::levels_bound).
  std::uint8_t depth = 0;
  // The computation epoch in which the node and its ancestors were last
  // marked dirty (see NodeStore::computation_epoch).
  std::uint32_t dirtied_in_epoch = 0;
  TextDimensions text;
  // Where rounding last placed the node and its subtree.
  RoundingPlace rounding_place;
  Layout unrounded;
};

class NodeStore {
 public:
  explicit NodeStore(std::size_t capacity);

  // Takes the most recently freed slot, or a new one.
  NodeHandle allocate(const Style& style);
  // Frees a live slot; its generation moves on so old handles go stale.
  void release(NodeIndex index);
  // Gives a live node another style.
  void set_style(NodeIndex index, const Style& style);
  // Inserts child at position index of parent's child list.
  void insert_child(NodeIndex parent, std::size_t index, NodeIndex child);
  // Takes child out of parent's child list, where it is. A node left without
  // children lets its cache go: only containers keep one.
  void erase_child(NodeIndex parent, NodeIndex child);

  bool contains(NodeHandle id) const {
    return id.index != kNoNode && id.index < generations_.size() && generations_[id.index] == id.generation &&
           (id.generation & 1u) == 1u;
  }
  NodeHandle id_of(NodeIndex index) const { return NodeHandle{index, generations_[index]}; }

  Node& operator[](NodeIndex index) { return nodes_[index]; }
  const Node& operator[](NodeIndex index) const { return nodes_[index]; }

  std::size_t live_count() const { return live_count_; }
  // The bytes of the store's own blocks: every slot, live or free, the list
  // of free slots, the styles, the child lists' blocks and a cache for every
  // node with children (as a laid-out container has one; leaves never do).
  std::size_t allocated_bytes() const {
    return nodes_.capacity() * sizeof(Node) + generations_.capacity() * sizeof(std::uint32_t) +
           free_slots_.capacity() * sizeof(NodeIndex) + styles_.allocated_bytes() + child_block_bytes_ +
           container_count_ * LayoutCache::kStoredBytes + grown_cache_bytes_;
  }

  // A node's cache has grown by LayoutCache::kGrownBytes.
  void count_grown_cache() { grown_cache_bytes_ += LayoutCache::kGrownBytes; }

  LayoutCounts& layout_counts() { return layout_counts_; }
  const LayoutCounts& layout_counts() const { return layout_counts_; }

  // Counts computations; caches fill only during one.
  std::uint32_t computation_epoch() const { return computation_epoch_; }
  void begin_computation();

  // At least the number of levels of the subtree of `root` without walking
  // it, when the nodes' depths allow: while every node was inserted
  // childless, a node's depth is its parent's plus one, and no subtree goes
  // deeper than the deepest node (a subtree taken out keeps its depths, each
  // too large by the same number). None once a node came in with children
  // or a depth reached kUnknownDepth.
  std::optional<std::size_t> levels_bound(NodeIndex root) const {
    if (!depths_hold_ || deepest_ == kUnknownDepth) return std::nullopt;
    return std::size_t{deepest_} - nodes_[root].depth + 1;
  }
  static constexpr std::uint8_t kUnknownDepth = 255;
  // Notes the depth of `child`, just inserted under `parent`.
  void note_depth(const Node& parent, Node& child) {
    if (!child.children.empty()) {
      depths_hold_ = false;  // its descendants' depths count from elsewhere
      return;
    }
    child.depth = parent.depth == kUnknownDepth ? kUnknownDepth : static_cast<std::uint8_t>(parent.depth + 1);
    if (child.depth > deepest_) deepest_ = child.depth;
  }

  // The depth of the subtree that was last measured for a computation, kept
  // until a child list or a style changes (those decide the depth).
  struct LayoutDepth {
    NodeHandle root;
    std::size_t depth = 0;
  };
  const std::optional<LayoutDepth>& known_layout_depth() const { return layout_depth_; }
  void remember_layout_depth(NodeHandle root, std::size_t depth) { layout_depth_ = LayoutDepth{root, depth}; }
  void forget_layout_depth() { layout_depth_.reset(); }

 private:
  StylePool styles_;
  // Slot i is nodes_[i] with generations_[i]; slot 0 is a placeholder.
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> generations_;
  std::vector<NodeIndex> free_slots_;
  std::size_t live_count_ = 0;
  std::size_t container_count_ = 0;  // live nodes with children
  std::size_t child_block_bytes_ = 0;
  std::size_t grown_cache_bytes_ = 0;  // what the caches that grew hold beyond kStoredBytes
  std::uint8_t deepest_ = 0;           // the largest Node::depth
  bool depths_hold_ = true;            // see levels_bound
  std::uint32_t computation_epoch_ = 1;
  std::optional<LayoutDepth> layout_depth_;
  LayoutCounts layout_counts_;
};

}  // namespace pavona::engine
