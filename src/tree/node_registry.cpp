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
  const std::uint64_t index = next_id_ - first_id_;
  const std::size_t chunk = static_cast<std::size_t>(index / kChunkSize);
  if (chunk == chunks_.size()) chunks_.emplace_back();
  if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<Chunk>();
  chunks_[chunk]->nodes.push_back(node);
  ++chunks_[chunk]->live;
  return static_cast<JsNodeId>(next_id_++);
}

std::optional<NodeRegistry::Place> NodeRegistry::place(JsNodeId id) const {
  // An id below first_id_ wraps to an index past every chunk.
  const std::uint64_t index = static_cast<std::uint64_t>(id) - first_id_;
  const std::uint64_t chunk = index / kChunkSize;
  const std::uint64_t at = index % kChunkSize;
  if (chunk >= chunks_.size() || !chunks_[chunk]) return std::nullopt;
  const std::vector<EngineHandle>& nodes = chunks_[chunk]->nodes;
  if (at >= nodes.size() || nodes[at].index == 0) return std::nullopt;
  return Place{static_cast<std::size_t>(chunk), static_cast<std::size_t>(at)};
}

CallResult<EngineHandle> NodeRegistry::find(JsNodeId id) const {
  const std::optional<Place> found = place(id);
  if (!found) return fail(generic_failure("Node " + std::to_string(id) + " not found"));
  return chunks_[found->chunk]->nodes[found->at];
}

void NodeRegistry::remove(JsNodeId id) {
  const std::optional<Place> found = place(id);
  if (!found) return;
  Chunk& chunk = *chunks_[found->chunk];
  chunk.nodes[found->at] = EngineHandle{};
  if (--chunk.live == 0 && chunk.nodes.size() == kChunkSize) chunks_[found->chunk].reset();
}

std::size_t NodeRegistry::allocated_bytes() const {
  std::size_t bytes = chunks_.capacity() * sizeof(std::unique_ptr<Chunk>);
  for (const auto& chunk : chunks_) {
    if (chunk) bytes += sizeof(Chunk) + chunk->nodes.capacity() * sizeof(EngineHandle);
  }
  return bytes;
}

ErrorRecord engine_failure(const engine::EngineError& error) {
  return generic_failure("Pavona error: " + engine::render(error));
}

}  // namespace pavona::tree
