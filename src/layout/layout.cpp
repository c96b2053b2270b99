#include "pavona_layout/layout.h"

namespace pavona::layout {
namespace {

// The available space of computeLayout: the width is definite, the height is
// definite when given and max-content otherwise. Numbers are narrowed to
// floats and not validated.
engine::Size<engine::AvailableSpace> available_space(double width, std::optional<double> height) {
  return {
      engine::AvailableSpace::definite(static_cast<float>(width)),
      height ? engine::AvailableSpace::definite(static_cast<float>(*height)) : engine::AvailableSpace::max_content()};
}

}  // namespace

CallResult<void> compute_layout(tree::LayoutTree& tree, tree::JsNodeId root, double width,
                                std::optional<double> height) {
  PAVONA_TRY(const tree::EngineHandle node, tree.find(root));
  // LIMIT: a computation can fail. A subtree deeper than the engine lays
  // out (kMaxLayoutDepth levels) is refused as a whole and left unchanged
  // instead of exhausting the stack.
  return tree.lay_out_subtree(node, available_space(width, height), engine::measure_text_dimensions, nullptr);
}

CallResult<LayoutResult> get_layout(const tree::LayoutTree& tree, tree::JsNodeId id) {
  PAVONA_TRY(const tree::EngineHandle node, tree.find(id));
  return layout_numbers(tree.rounded_layout(node));
}

CallResult<std::uint32_t> get_child_count(const tree::LayoutTree& tree, tree::JsNodeId id) {
  PAVONA_TRY(const tree::EngineHandle node, tree.find(id));
  // A child list never outgrows the 32-bit ids that name its children.
  return static_cast<std::uint32_t>(tree.child_count(node));
}

}  // namespace pavona::layout
