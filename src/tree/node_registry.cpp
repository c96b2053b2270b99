#include <string>

#include "pavona_layout/tree.h"

namespace pavona::tree {

CallResult<void> NodeRegistry::check_room() const {
  // LIMIT: a tree refuses a 4294967297th node instead of wrapping the id
  // counter to 0, which would hand out live ids a second time.
  if (next_id_ >= kIdCount) return fail(generic_failure("No node ids left in this LayoutTree"));
  return {};
}

JsNodeId NodeRegistry::add(EngineHandle node) {
  const std::uint64_t offset = next_id_ - first_id_;
  if (offset % kChunkIds == 0) {
    chunks_.push_back(std::make_unique<Chunk>());
    ++chunk_count_;
  }
  Chunk& chunk = *chunks_.back();
  chunk.nodes[offset % kChunkIds] = node;
  ++chunk.registered;
  return static_cast<JsNodeId>(next_id_++);
}

void NodeRegistry::remove(JsNodeId id) {
  if (id < first_id_ || id >= next_id_) return;
  const std::uint64_t offset = id - first_id_;
  std::unique_ptr<Chunk>& chunk = chunks_[offset / kChunkIds];
  if (chunk == nullptr || chunk->nodes[offset % kChunkIds].index == 0) return;
  chunk->nodes[offset % kChunkIds] = EngineHandle{};
  // The chunk that the next ids go to stays, however empty.
  const bool filled = offset / kChunkIds + 1 < chunks_.size() || next_id_ - first_id_ == chunks_.size() * kChunkIds;
  if (--chunk->registered == 0 && filled) {
    chunk.reset();
    --chunk_count_;
  }
}

ErrorRecord NodeRegistry::not_found(JsNodeId id) {
  return generic_failure("Node " + std::to_string(id) + " not found");
}

ErrorRecord engine_failure(const engine::EngineError& error) {
  return generic_failure("Pavona error: " + engine::render(error));
}

}  // namespace pavona::tree
