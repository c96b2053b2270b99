#include "engine/node_store.h"

namespace pavona::engine {

NodeStore::NodeStore(std::size_t capacity) {
  slots_.reserve(capacity + 1);
  slots_.emplace_back();  // slot 0 is never a node
}

NodeHandle NodeStore::allocate(const Style& style) {
  NodeIndex index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
    ++slots_[index].generation;  // even (freed) to odd (live)
  } else {
    index = static_cast<NodeIndex>(slots_.size());
    slots_.emplace_back();
    slots_[index].generation = 1;
  }
  ++live_count_;
  Node& node = slots_[index].node;
  node.shared_style = styles_.acquire(style);
  return NodeHandle{index, slots_[index].generation};
}

void NodeStore::release(NodeIndex index) {
  Slot& slot = slots_[index];
  ++slot.generation;  // odd (live) to even (freed)
  styles_.release(slot.node.shared_style);
  slot.node = Node{};
  free_slots_.push_back(index);
  --live_count_;
}

void NodeStore::set_style(NodeIndex index, const Style& style) {
  Node& node = slots_[index].node;
  // Taken before the old one is let go: `style` may be that very copy.
  const Style* const next = styles_.acquire(style);
  styles_.release(node.shared_style);
  node.shared_style = next;
}

void NodeStore::begin_computation() {
  if (++computation_epoch_ != 0) return;
  // After 2^32 computations: forget every epoch rather than mistake an old one.
  for (Slot& slot : slots_) slot.node.dirtied_in_epoch = 0;
  computation_epoch_ = 1;
}

}  // namespace pavona::engine
