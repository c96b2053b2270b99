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
  const auto id = static_cast<JsNodeId>(next_id_++);
  nodes_.insert_or_assign(id, node);
  return id;
}

CallResult<EngineHandle> NodeRegistry::find(JsNodeId id) const {
  const auto entry = nodes_.find(id);
  if (entry == nodes_.end()) return fail(generic_failure("Node " + std::to_string(id) + " not found"));
  return entry->second;
}

ErrorRecord engine_failure(const engine::EngineError& error) {
  return generic_failure("Pavona error: " + engine::render(error));
}

}  // namespace pavona::tree
