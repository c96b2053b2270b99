// The edits of a LayoutTree. Each one resolves its ids first, then makes one
// or two engine calls; the engine marks the changed node and its ancestors dirty.
#include "pavona_layout/tree.h"

namespace pavona::tree {

CallResult<JsNodeId> LayoutTree::create_node(const style::LayoutStyle& style) {
  // Checked before the engine allocates anything, so that a full registry does not leave behind an
  // engine node that no id names.
  PAVONA_CHECK(registry_.check_room());
  auto created = engine_.create_node(style::translate(style));
  if (!created) return fail(engine_failure(created.error()));
  return registry_.add(created.value());
}

// Replaces the whole style: a field missing from the record goes back to its initial value instead
// of keeping the one set earlier.
CallResult<void> LayoutTree::set_style(JsNodeId id, const style::LayoutStyle& style) {
  PAVONA_TRY(const EngineHandle node, registry_.find(id));
  engine_.set_style(node, style::translate(style));
  return {};
}

CallResult<void> LayoutTree::insert_child(JsNodeId parent, JsNodeId child, std::uint32_t index) {
  // The parent is resolved first, so when both ids are unknown the error is about the parent.
  PAVONA_TRY(const EngineHandle parent_node, registry_.find(parent));
  PAVONA_TRY(const EngineHandle child_node, registry_.find(child));
  auto inserted = engine_.insert_child_at(parent_node, index, child_node);
  if (!inserted) return fail(engine_failure(inserted.error()));
  return {};
}

CallResult<void> LayoutTree::remove_child(JsNodeId parent, JsNodeId child) {
  PAVONA_TRY(const EngineHandle parent_node, registry_.find(parent));
  PAVONA_TRY(const EngineHandle child_node, registry_.find(child));
  auto removed = engine_.remove_child(parent_node, child_node);
  if (!removed) return fail(engine_failure(removed.error()));
  return {};
}

CallResult<void> LayoutTree::remove_node(JsNodeId id) {
  PAVONA_TRY(const EngineHandle node, registry_.find(id));
  // The engine node goes first, through the handle found above, then its id. The children's ids
  // stay registered, since the engine keeps those nodes as roots.
  engine_.remove_node(node);
  registry_.remove(id);
  return {};
}

CallResult<void> LayoutTree::mark_dirty(JsNodeId id) {
  PAVONA_TRY(const EngineHandle node, registry_.find(id));
  engine_.mark_dirty(node);
  return {};
}

CallResult<void> LayoutTree::set_display(JsNodeId id, engine::Display display) {
  PAVONA_TRY(const EngineHandle node, registry_.find(id));
  // Works on a copy of the stored style and hands it back through set_style, because that call is
  // what dirties the node and its ancestors. The other fields keep their translated values.
  engine::Style style = engine_.style(node);
  style.display = display;
  engine_.set_style(node, style);
  return {};
}

CallResult<void> LayoutTree::set_text_dimensions(JsNodeId id, double width, double height) {
  PAVONA_TRY(const EngineHandle node, registry_.find(id));
  engine_.set_text_dimensions(node, engine::TextDimensions{static_cast<float>(width), static_cast<float>(height)});
  return {};
}

CallResult<void> LayoutTree::lay_out_subtree(EngineHandle root, engine::Size<engine::AvailableSpace> available_space,
                                             engine::MeasureFunction measure, void* measure_data) {
  // Takes a handle, not an id: the caller has already resolved the root, so the only failure
  // passed on here is the engine's.
  auto computed = engine_.lay_out_subtree(root, available_space, measure, measure_data);
  if (!computed) return fail(engine_failure(computed.error()));
  return {};
}

}  // namespace pavona::tree
