// The entry of a computation: the root step, the dispatcher with its cache,
// leaf measurement and the hidden layout.
#include <vector>

#include "engine/algorithm/box.h"
#include "engine/algorithm/box_alignment.h"
#include "engine/algorithm/layout_context.h"
#include "engine/algorithm/resolve.h"
#include "engine/cache/reuse_policy.h"
#include "engine/rounding/rounding.h"

namespace pavona::engine {
namespace {

// One axis of a box: the border-box size that the parent or the style fixes,
// and the min and max sizes that limit a size from content. The style's size,
// min and max do not apply in an axis the caller sizes from content.
struct AxisSizing {
  std::optional<float> known;
  std::optional<float> min, max;
};
// The same from the style's size, min and max already resolved.
inline AxisSizing axis_sizing(std::optional<float> known, bool content_sized, std::optional<float> size,
                              std::optional<float> min, std::optional<float> max, float padding_border) {
  AxisSizing axis{known, std::nullopt, std::nullopt};
  if (known || content_sized) return axis;
  axis.min = min;
  axis.max = max;
  if (size) axis.known = std::max(clamp_size(*size, axis.min, axis.max), padding_border);
  return axis;
}
inline AxisSizing axis_sizing(std::optional<float> known, bool content_sized, Length size, Length min, Length max,
                              std::optional<float> basis, float padding_border) {
  if (known || content_sized) return AxisSizing{known, std::nullopt, std::nullopt};
  return axis_sizing(known, content_sized, resolve(size, basis), resolve(min, basis), resolve(max, basis),
                     padding_border);
}

float sized_from_content(const AxisSizing& axis, float content, float padding_border) {
  if (axis.known) return *axis.known;
  return clamp_border_box(content + padding_border, axis.min, axis.max, padding_border);
}

// The border-box size that the style alone fixes, limited by min and max and
// never below padding plus border.
OptionalSize styled_size(const Style& style, OptionalSize parent_size, Size<float> padding_border) {
  return {axis_sizing(std::nullopt, false, style.size.width, style.min_size.width, style.max_size.width,
                      parent_size.width, padding_border.width)
              .known,
          axis_sizing(std::nullopt, false, style.size.height, style.min_size.height, style.max_size.height,
                      parent_size.height, padding_border.height)
              .known};
}

// Writes a laid-out node's own size, content size, padding and border. A
// computed layout may have moved or resized any child, so the subtree needs
// rounding again; a cached one left the children as they were, and a leaf
// has none.
PAVONA_OWN_FRAME void write_own_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input,
                                       const LayoutOutput& output, bool computed) {
  Node& written = context.store()[node];
  const Layout before = written.unrounded;
  written.unrounded.width = output.size.width;
  written.unrounded.height = output.size.height;
  written.unrounded.content_width = output.content_size.width;
  written.unrounded.content_height = output.content_size.height;
  written.unrounded.padding = shared_padding(written.style(), input.parent_size.width);
  written.unrounded.border = shared_border(written.style(), input.parent_size.width);
  if (computed) {
    forget_rounding(written);
  } else {
    note_unrounded_change(written, before);
  }
}

// A leaf's content size under measure_text_dimensions.
Size<float> text_size(const TextDimensions* text) {
  return text != nullptr ? Size<float>{text->width, text->height} : Size<float>{0.0f, 0.0f};
}

// ENGINE RULE: the root is sized as an inline-level box in a containing
// block of the available size: its own margins come off the space, its
// percentages resolve against the block, its style fixes what it can.
LayoutInput root_input(const Style& style, Size<AvailableSpace> available_space) {
  const OptionalSize containing_block{definite_value(available_space.width), definite_value(available_space.height)};
  const Edges<float> margin = resolve_margin(style.margin, containing_block.width);
  const Size<float> padding_border = sum(padding_and_border(style, containing_block.width));
  LayoutInput input;
  input.run_mode = RunMode::PerformLayout;
  input.known_dimensions = styled_size(style, containing_block, padding_border);
  input.parent_size = containing_block;
  input.available_space = {minus(available_space.width, horizontal(margin)),
                           minus(available_space.height, vertical(margin))};
  return input;
}

}  // namespace

Size<float> measure_text_dimensions(void*, const MeasureInput& input) { return text_size(input.text); }

Size<float> LayoutContext::measure(NodeIndex, const MeasureInput& input) const {
  if (measure_ == nullptr) return {0.0f, 0.0f};
  return measure_(measure_data_, input);
}

LayoutOutput compute_node_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  if constexpr (kCountLayouts) ++context.store().layout_counts().layouts;
  const Node& data = context.store()[node];
  if (data.style().display == Display::None) {
    if (input.run_mode == RunMode::PerformLayout) layout_hidden(context, node);
    return LayoutOutput{};
  }
  if (!keeps_cache(data)) {
    // A leaf's full layouts count as computed ones (a size query that made
    // one forgets its full layout).
    const LayoutOutput output = compute_leaf_layout(context, node, input);
    if (input.run_mode == RunMode::PerformLayout) {
      context.count_computed_layout();
      write_own_layout(context, node, input, output, false);
    }
    return output;
  }
  const LayoutCache::Key key = container_key(input, data.style());

  LayoutOutput output;
  bool computed = false;
  if (const LayoutOutput* cached = data.cache.find(key, input.run_mode)) {
    // A full-layout hit also left the children placed as they were.
    output = answer_from_cache(*cached, input.run_mode);
  } else if (const LayoutOutput* alike =
                 full_layout_at_content_height(context.store(), node, input, context.leaves_measure_text_only())) {
    output = *alike;  // and so did this one
  } else {
    computed = true;
    const std::uint64_t computed_before = context.computed_layouts();
    if (context.style(node).display == Display::Grid) {
      output = compute_grid_layout(context, node, input);
    } else {
      output = compute_flex_layout(context, node, input);
    }
    if (input.run_mode == RunMode::PerformLayout) context.count_computed_layout();
    file_answer(context.store(), node, key, input.run_mode, output, context.computed_layouts() != computed_before);
  }

  if (input.run_mode == RunMode::PerformLayout) write_own_layout(context, node, input, output, computed);
  return output;
}

void layout_hidden(LayoutContext& context, NodeIndex node) {
  NodeStore& store = context.store();
  std::vector<NodeIndex>& stack = context.walk_stack();
  stack.push_back(node);
  while (!stack.empty()) {
    const NodeIndex current = stack.back();
    stack.pop_back();
    Node& data = store[current];
    data.unrounded = Layout{};
    forget_rounding(data);
    forget_cached_layouts(data);
    stack.insert(stack.end(), data.children.begin(), data.children.end());
  }
}

namespace {

// Where a leaf's measured content sits below its content box's top edge:
// the content is placed as the one item of a container of the leaf's style
// would be (CSS Box Alignment 5 and 6): in a grid leaf, in its one auto row
// placed by align-content (CSS Grid 10.5); in a flex leaf, along the main
// axis of a column, across the one line of a row (CSS Flexbox 9.5, 9.6).
// `free_space` is the content box's height less the content's.
float leaf_content_offset(const Style& style, float free_space) {
  const AlignItems align_items = style.align_items.value_or(AlignItems::Stretch);
  const AlignContent align_content = style.align_content.value_or(AlignContent::Stretch);
  if (style.display == Display::Grid) {
    // The row is as high as the content, stretched into positive free space.
    if (align_content == AlignContent::Stretch && free_space > 0.0f) {
      return self_alignment_offset(align_items, free_space, 0.0f);
    }
    return distribute_free_space(align_content, free_space, 1, false).leading;
  }
  if (style.flex_direction == FlexDirection::Column || style.flex_direction == FlexDirection::ColumnReverse) {
    const bool reversed = style.flex_direction == FlexDirection::ColumnReverse;
    const Distribution distribution =
        distribute_free_space(style.justify_content.value_or(JustifyContent::FlexStart), free_space, 1, reversed);
    return reversed ? free_space - distribution.leading : distribution.leading;
  }
  // The line of a single-line container fills the content box; a
  // multi-line container's is as high as the content and placed by
  // align-content, stretch growing it into positive free space only.
  float line_offset = 0.0f;
  float line_free_space = free_space;
  const bool wrap_reverse = style.flex_wrap == FlexWrap::WrapReverse;
  if (style.flex_wrap != FlexWrap::NoWrap && !(align_content == AlignContent::Stretch && free_space > 0.0f)) {
    line_offset = distribute_free_space(align_content, free_space, 1, wrap_reverse).leading;
    line_free_space = 0.0f;
  }
  const float offset = line_offset + self_alignment_offset(align_items, line_free_space, 0.0f);
  return wrap_reverse ? free_space - offset : offset;
}

}  // namespace

// A leaf is sized from its measured content: the content box is the measured
// size, the border box adds padding and border, min/max limit it, and it is
// never smaller than its padding plus border. A size fixed by the parent or
// by the style wins over the measurement in its axis.
LayoutOutput compute_leaf_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  const Node& data = context.store()[node];
  const Style& style = data.style();
  const FixedBoxEdges& fixed = StylePool::fixed_edges(style);
  const Edges<float> edges = fixed.fixed ? padding_and_border(fixed.padding, fixed.border)
                                         : padding_and_border(style, input.parent_size.width);
  const Size<float> padding_border = fixed.fixed ? fixed.padding_border : sum(edges);
  const FixedSizes& sizes = StylePool::fixed_sizes(style);
  const AxisSizing width =
      sizes.sizes_fixed
          ? axis_sizing(input.known_dimensions.width, input.content_sized.width, sizes.size.width, sizes.min_size.width,
                        sizes.max_size.width, padding_border.width)
          : axis_sizing(input.known_dimensions.width, input.content_sized.width, style.size.width, style.min_size.width,
                        style.max_size.width, input.parent_size.width, padding_border.width);
  const AxisSizing height =
      sizes.sizes_fixed
          ? axis_sizing(input.known_dimensions.height, input.content_sized.height, sizes.size.height,
                        sizes.min_size.height, sizes.max_size.height, padding_border.height)
          : axis_sizing(input.known_dimensions.height, input.content_sized.height, style.size.height,
                        style.min_size.height, style.max_size.height, input.parent_size.height, padding_border.height);

  const TextDimensions* text = data.has_text ? &data.text : nullptr;
  Size<float> measured;
  if (context.leaves_measure_text_only()) {
    measured = text_size(text);
  } else {
    const MeasureInput measure_input{
        {minus(width.known, padding_border.width), minus(height.known, padding_border.height)},
        {minus(input.available_space.width, padding_border.width),
         minus(input.available_space.height, padding_border.height)},
        context.store().id_of(node),
        text,
        &style,
    };
    measured = context.measure(node, measure_input);
  }

  LayoutOutput output;
  output.size = {sized_from_content(width, measured.width, padding_border.width),
                 sized_from_content(height, measured.height, padding_border.height)};
  output.content_size = measured;
  // Its first baseline is the bottom edge of the content where it sits.
  const float free_space = output.size.height - padding_border.height - measured.height;
  output.first_baseline = edges.top + leaf_content_offset(style, free_space) + measured.height;
  return output;
}

bool EngineTree::root_layout_is_cached(NodeHandle root, Size<AvailableSpace> available_space) const {
  const Node& node = (*store_)[root.index];
  if (node.style().display == Display::None) return false;
  const LayoutInput input = root_input(node.style(), available_space);
  if (!keeps_cache(node)) return false;
  return node.cache.find(container_key(input, node.style()), input.run_mode) != nullptr;
}

// CSS Display: the root is an inline-level flex or grid container in a
// containing block of the available size. Its percentages resolve against
// that block; an indefinite height leaves percentage heights auto.
void EngineTree::lay_out_on_current_stack(NodeHandle root, Size<AvailableSpace> available_space,
                                          MeasureFunction measure, void* measure_data) {
  NodeStore& store = *store_;
  store.begin_computation();
  LayoutContext context(store, measure, measure_data);
  const NodeIndex index = root.index;
  const Style& style = store[index].style();

  const OptionalSize containing_block{definite_value(available_space.width), definite_value(available_space.height)};
  const Edges<float> margin = resolve_margin(style.margin, containing_block.width);
  compute_node_layout(context, index, root_input(style, available_space));

  Node& data = store[index];
  const Layout before = data.unrounded;
  if (data.style().display == Display::None) {
    // A hidden root still reports the padding and border of its style.
    data.unrounded.padding = resolve(style.padding, containing_block.width);
    data.unrounded.border = resolve(style.border, containing_block.width);
  }
  data.unrounded.x = 0.0f;
  data.unrounded.y = 0.0f;
  data.unrounded.margin = margin;
  note_unrounded_change(data, before);

  // ENGINE RULE: a layout started from a child marks the parent and its
  // ancestors dirty. Their cached layouts placed this node elsewhere and with
  // other constraints; a cache hit from the parent would keep reporting the
  // child at 0, 0.
  if (data.parent != kNoNode) mark_dirty(store.id_of(data.parent));

  round_subtree(store, index);
}

}  // namespace pavona::engine
