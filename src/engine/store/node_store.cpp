#include "engine/store/node_store.h"

#include <algorithm>

namespace pavona::engine {

NodeStore::NodeStore(std::size_t capacity) {
  nodes_.reserve(capacity + 1);
  generations_.reserve(capacity + 1);
  nodes_.emplace_back();  // slot 0 is never a node
  generations_.push_back(0);
}

NodeHandle NodeStore::allocate(const Style& style) {
  NodeIndex index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
    ++generations_[index];  // even (freed) to odd (live)
  } else {
    index = static_cast<NodeIndex>(nodes_.size());
    nodes_.emplace_back();
    generations_.push_back(1);
  }
  ++live_count_;
  nodes_[index].shared_style = styles_.acquire(style);
  return NodeHandle{index, generations_[index]};
}

void NodeStore::release(NodeIndex index) {
  ++generations_[index];  // odd (live) to even (freed)
  const Node& node = nodes_[index];
  styles_.release(node.shared_style);
  if (!node.children.empty()) --container_count_;
  child_block_bytes_ -= node.children.heap_bytes();
  grown_cache_bytes_ -= node.cache.grown_bytes();
  nodes_[index] = Node{};
  free_slots_.push_back(index);
  --live_count_;
}

void NodeStore::set_style(NodeIndex index, const Style& style) {
  Node& node = nodes_[index];
  // Taken before the old one is let go: `style` may be that very copy.
  const Style* const next = styles_.acquire(style);
  styles_.release(node.shared_style);
  node.shared_style = next;
}

void NodeStore::insert_child(NodeIndex parent, std::size_t index, NodeIndex child) {
  ChildList& children = nodes_[parent].children;
  if (children.empty()) ++container_count_;
  child_block_bytes_ -= children.heap_bytes();
  children.insert(index, child);
  child_block_bytes_ += children.heap_bytes();
}

void NodeStore::erase_child(NodeIndex parent, NodeIndex child) {
  Node& node = nodes_[parent];
  node.children.erase(node.children.find(child));
  if (!node.children.empty()) return;
  --container_count_;
  grown_cache_bytes_ -= node.cache.grown_bytes();
  node.cache = LayoutCache{};
}

void NodeStore::begin_computation() {
  if (++computation_epoch_ != 0) return;
  // After 2^32 computations: forget every epoch rather than mistake an old one.
  for (Node& node : nodes_) node.dirtied_in_epoch = 0;
  computation_epoch_ = 1;
}

}  // namespace pavona::engine
