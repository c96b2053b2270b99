// CSS Flexible Box Layout Level 1: the flex layout algorithm (section 9), the
// intrinsic sizes of flex containers (9.9), the automatic minimum size of
// flex items (4.5) and the static position of absolutely positioned children
// (4.1). Where the standard leaves room, the choices follow Chromium.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "engine/absolute.h"
#include "engine/layout_context.h"
#include "engine/resolve.h"

namespace pavona::engine {
namespace {

// One flex item. Main and cross values are in the container's axes; sizes
// are border-box sizes (every box is border-box sized). Margins are kept in
// physical order: "before" is the left or top side, "after" the right or
// bottom side, whatever the direction.
struct FlexItem {
  NodeIndex node = kNoNode;
  AlignItems align_self = AlignItems::Stretch;

  std::optional<float> size_main, size_cross;  // preferred sizes, when definite
  bool cross_is_auto = true;                   // computed cross size auto (not an unresolved percentage)
  bool definite_basis = false;                 // the flex basis (or main size) is definite
  std::optional<float> min_main, min_cross;    // auto min main: the automatic minimum
  std::optional<float> max_main, max_cross;
  float margin_main_before = 0, margin_main_after = 0, margin_cross_before = 0, margin_cross_after = 0;
  bool auto_main_before = false, auto_main_after = false, auto_cross_before = false, auto_cross_after = false;
  float padding_border_main = 0, padding_border_cross = 0;
  float flex_grow = 0, flex_shrink = 0;

  // The cross size imposed while measuring: the stretched size when it is
  // known before the lines are (single-line container of definite cross size).
  std::optional<float> measured_cross;

  float flex_base_size = 0;
  float hypothetical_main_size = 0;
  float target_main_size = 0;
  bool frozen = false;
  float hypothetical_cross_size = 0;
  float target_cross_size = 0;
  bool stretched = false;
  float baseline = 0;  // from the border-box cross-start edge, for baseline-aligned items

  float offset_main = 0;  // border-box position inside the content box, physical
  float offset_cross = 0;

  float margins_main() const { return margin_main_before + margin_main_after; }
  float margins_cross() const { return margin_cross_before + margin_cross_after; }
  float outer_hypothetical_main() const { return hypothetical_main_size + margins_main(); }
  float outer_target_main() const { return target_main_size + margins_main(); }
  float outer_flex_base() const { return flex_base_size + margins_main(); }
  float outer_hypothetical_cross() const { return hypothetical_cross_size + margins_cross(); }
  bool has_auto_cross_margin() const { return auto_cross_before || auto_cross_after; }
};

struct FlexLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  float cross_size = 0;
  float max_ascent = 0;    // of the baseline-aligned items, from their top margin edge
  float max_descent = 0;   // below their baselines, to their bottom margin edge
  float offset_cross = 0;  // physical, inside the content box
};

// The container, as its items see it.
struct FlexContainer {
  const Style* style = nullptr;
  bool row = true;
  bool main_reversed = false;
  bool wrap = false;
  bool wrap_reverse = false;
  Edges<float> padding{};
  Edges<float> border{};
  Size<float> padding_border{0, 0};
  OptionalSize min_size{};  // border box
  OptionalSize max_size{};
  OptionalSize inner{};          // the content box, when known
  OptionalSize percent_basis{};  // the content box, when definite: what percentages inside resolve against
  Size<AvailableSpace> item_space{};                      // for the items' margin boxes
  float main_gap = 0;
  float cross_gap = 0;
};

}  // namespace

// One set of buffers per nesting level of flex containers: a container keeps
// its level while its items lay out their own children one level deeper.
// The container descriptions live here too, off the recursion's stack.
struct FlexLevel {
  std::vector<FlexItem> items;
  std::vector<FlexLine> lines;
  FlexContainer container;
  FlexContainer intrinsic;  // the container with an indefinite width
};

struct FlexScratch {
  std::deque<FlexLevel> levels;  // a deque: growing keeps the outer levels in place
  std::size_t depth = 0;
};

void FlexScratchDeleter::operator()(FlexScratch* scratch) const { delete scratch; }

FlexScratch& LayoutContext::flex_scratch() {
  if (!flex_scratch_) flex_scratch_.reset(new FlexScratch);
  return *flex_scratch_;
}

namespace {

class ScratchLease {
 public:
  explicit ScratchLease(FlexScratch& scratch) : scratch_(scratch), level_(take(scratch)) {}
  ~ScratchLease() { --scratch_.depth; }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  FlexLevel& level() { return level_; }

 private:
  static FlexLevel& take(FlexScratch& scratch) {
    if (scratch.depth == scratch.levels.size()) scratch.levels.emplace_back();
    FlexLevel& level = scratch.levels[scratch.depth++];
    level.items.clear();
    level.lines.clear();
    return level;
  }
  FlexScratch& scratch_;
  FlexLevel& level_;
};

template <typename T>
T main_of(const Size<T>& size, bool row) {
  return row ? size.width : size.height;
}
template <typename T>
T cross_of(const Size<T>& size, bool row) {
  return row ? size.height : size.width;
}
template <typename T>
Size<T> physical(T main, T cross, bool row) {
  return row ? Size<T>{main, cross} : Size<T>{cross, main};
}

bool is_scroll_container(const Style& style) {
  auto scrolls = [](Overflow overflow) { return overflow == Overflow::Hidden || overflow == Overflow::Scroll; };
  return scrolls(style.overflow_x) || scrolls(style.overflow_y);
}


[[gnu::noinline]] void describe_container(FlexContainer& c, const Style& style, const LayoutInput& input) {
  c = FlexContainer{};
  c.style = &style;
  c.row = style.flex_direction == FlexDirection::Row || style.flex_direction == FlexDirection::RowReverse;
  c.main_reversed =
      style.flex_direction == FlexDirection::RowReverse || style.flex_direction == FlexDirection::ColumnReverse;
  c.wrap = style.flex_wrap != FlexWrap::NoWrap;
  c.wrap_reverse = style.flex_wrap == FlexWrap::WrapReverse;
  c.padding = resolve(style.padding, input.parent_size.width);
  c.border = resolve(style.border, input.parent_size.width);
  c.padding_border = {c.padding.left + c.padding.right + c.border.left + c.border.right,
                      c.padding.top + c.padding.bottom + c.border.top + c.border.bottom};
  c.min_size = resolve(style.min_size, input.parent_size);
  c.max_size = resolve(style.max_size, input.parent_size);
  if (input.content_sized.width) c.min_size.width = c.max_size.width = std::nullopt;
  if (input.content_sized.height) c.min_size.height = c.max_size.height = std::nullopt;
}

// A border-box size from content: limited by min and max, never below
// padding plus border.
float clamp_border_box(float size, std::optional<float> min, std::optional<float> max, float padding_border) {
  return std::max(clamp_size(size, min, max), padding_border);
}

// The container's inner sizes and the space its items get, once its own
// border-box width (and maybe height) is known.
void set_inner_size(FlexContainer& c, OptionalSize border_box, Size<bool> indefinite) {
  c.inner = {minus(border_box.width, c.padding_border.width), minus(border_box.height, c.padding_border.height)};
  c.percent_basis = {indefinite.width ? std::nullopt : c.inner.width,
                     indefinite.height ? std::nullopt : c.inner.height};
  auto space = [](std::optional<float> inner) {
    return inner ? AvailableSpace::definite(*inner) : AvailableSpace::max_content();
  };
  c.item_space = {space(c.inner.width), space(c.inner.height)};
  const std::optional<float> column_gap_basis = c.percent_basis.width;
  const std::optional<float> row_gap_basis = c.percent_basis.height;
  const float column_gap = resolve(c.style->gap.width, column_gap_basis);
  const float row_gap = resolve(c.style->gap.height, row_gap_basis);
  c.main_gap = c.row ? column_gap : row_gap;
  c.cross_gap = c.row ? row_gap : column_gap;
}

// ---------------------------------------------------------------------------
// Items.

AlignItems resolved_align_self(const Style& container, const Style& item) {
  if (item.align_self) return *item.align_self;
  return container.align_items.value_or(AlignItems::Stretch);
}

// The alignment an item uses inside its line, in physical terms:
// wrap-reverse puts the cross-start edge at the far side of the line.
AlignItems physical_item_alignment(AlignItems align, const FlexContainer& c) {
  // A stretch that min/max sizes stop (or auto margins prevent) aligns as flex-start.
  if (align == AlignItems::Stretch) align = AlignItems::FlexStart;
  if (c.wrap_reverse) {
    if (align == AlignItems::FlexStart) return AlignItems::FlexEnd;
    if (align == AlignItems::FlexEnd) return AlignItems::FlexStart;
  }
  return align;
}

// In a column the items' baselines are vertical: Chromium synthesizes each
// one from the item's left border edge, so baseline alignment lines up
// those edges.
bool is_baseline_aligned(const FlexItem& item) {
  return item.align_self == AlignItems::Baseline && !item.has_auto_cross_margin();
}

LayoutInput item_input(const FlexContainer& c, const FlexItem& item, RunMode mode, std::optional<float> main,
                       std::optional<float> cross, AvailableSpace main_space) {
  LayoutInput input;
  input.run_mode = mode;
  input.known_dimensions = physical(main, cross, c.row);
  input.parent_size = c.percent_basis;
  // CSS Flexbox 9.8: a used main size is definite when the container's is.
  // DEVIATION: also when the item's flex basis is, as Chromium renders it.
  if (main && !main_of(c.percent_basis, c.row) && !item.definite_basis) {
    (c.row ? input.indefinite_for_percentages.width : input.indefinite_for_percentages.height) = true;
  }
  input.available_space = physical(minus(main_space, item.margins_main()),
                                   minus(cross_of(c.item_space, c.row), item.margins_cross()), c.row);
  return input;
}

// The item's main size from its content: its max-content width in a row,
// its height at its measured width in a column.
float content_main_size(LayoutContext& context, const FlexContainer& c, const FlexItem& item, AvailableSpace space) {
  LayoutInput input = item_input(c, item, RunMode::ComputeSize, std::nullopt, item.measured_cross, space);
  input.content_sized = physical(true, false, c.row);
  if (c.row) {
    // A width from content: the height of the space does not enter it, so
    // every such question of the item shares one cache entry.
    input.width_only = true;
    input.available_space.height = AvailableSpace::max_content();
  }
  return main_of(compute_node_layout(context, item.node, input).size, c.row);
}

// Appends the item that a child makes.
[[gnu::noinline]] void add_item(std::vector<FlexItem>& items, const FlexContainer& c, NodeIndex node,
                                const Style& style) {
  FlexItem& item = items.emplace_back();
  item.node = node;
  item.align_self = resolved_align_self(*c.style, style);
  const bool row = c.row;
  const OptionalSize size = resolve(style.size, c.percent_basis);
  const OptionalSize min = resolve(style.min_size, c.percent_basis);
  const OptionalSize max = resolve(style.max_size, c.percent_basis);
  item.size_main = main_of(size, row);
  item.size_cross = cross_of(size, row);
  item.cross_is_auto = cross_of(style.size, row).is_auto();
  item.min_main = main_of(min, row);
  item.min_cross = cross_of(min, row);
  item.max_main = main_of(max, row);
  item.max_cross = cross_of(max, row);

  const std::optional<float> basis = c.inner.width;  // margins, padding, border: the containing block's width
  auto margin = [&](Length length, float& value, bool& is_auto) {
    is_auto = length.is_auto();
    value = resolve(length, basis).value_or(0.0f);
  };
  const Edges<Length>& m = style.margin;
  margin(row ? m.left : m.top, item.margin_main_before, item.auto_main_before);
  margin(row ? m.right : m.bottom, item.margin_main_after, item.auto_main_after);
  margin(row ? m.top : m.left, item.margin_cross_before, item.auto_cross_before);
  margin(row ? m.bottom : m.right, item.margin_cross_after, item.auto_cross_after);

  const Edges<float> padding = resolve(style.padding, basis);
  const Edges<float> border = resolve(style.border, basis);
  const Size<float> padding_border{horizontal(padding) + horizontal(border), vertical(padding) + vertical(border)};
  item.padding_border_main = main_of(padding_border, row);
  item.padding_border_cross = cross_of(padding_border, row);
  // Negative or NaN factors are invalid in CSS; they act as 0.
  item.flex_grow = std::max(0.0f, style.flex_grow);
  item.flex_shrink = std::max(0.0f, style.flex_shrink);
}

// CSS Flexbox 9.8: a stretched item of a single-line container with a
// definite cross size has that size before its lines are known.
void set_measured_cross(const FlexContainer& c, FlexItem& item) {
  const std::optional<float> inner_cross = cross_of(c.inner, c.row);
  if (c.wrap || !inner_cross || item.align_self != AlignItems::Stretch || !item.cross_is_auto ||
      item.has_auto_cross_margin()) {
    return;
  }
  item.measured_cross = clamp_border_box(*inner_cross - item.margins_cross(), item.min_cross, item.max_cross,
                                         item.padding_border_cross);
}

std::optional<float> definite_flex_basis(LayoutContext& context, const FlexContainer& c, const FlexItem& item) {
  const Style& style = context.style(item.node);
  // A percentage of an indefinite container size acts as content.
  if (style.flex_basis.is_auto()) return item.size_main;
  return resolve(style.flex_basis, main_of(c.percent_basis, c.row));
}

bool flex_base_is_definite(LayoutContext& context, const FlexContainer& c, const FlexItem& item) {
  return definite_flex_basis(context, c, item).has_value();
}

// CSS Flexbox 9.2 step 3: flex base size and hypothetical main size, with the
// automatic minimum size of 4.5.
[[gnu::noinline]] void determine_flex_base_size(LayoutContext& context, const FlexContainer& c, FlexItem& item) {
  const Style& style = context.style(item.node);
  const std::optional<float> basis = definite_flex_basis(context, c, item);
  item.definite_basis = basis.has_value();

  if (basis) {
    // DEVIATION: CSS Flexbox 9.2 step 3 lets a border-box flex base size
    // fall below the padding and border; Chromium floors its content box at
    // zero, and so do we.
    item.flex_base_size = std::max(*basis, item.padding_border_main);
  } else {
    item.flex_base_size = content_main_size(context, c, item, AvailableSpace::max_content());
    // DEVIATION: CSS Flexbox 9.2 step 3E takes the max-content size as it
    // is; Chromium sizes a grid container's content under its own min size,
    // so a grid item's content-based flex base size never falls below its
    // definite min main size.
    if (style.display == Display::Grid && item.min_main) {
      item.flex_base_size = std::max(item.flex_base_size, *item.min_main);
    }
  }

  const Length min_main_style = c.row ? style.min_size.width : style.min_size.height;
  if (min_main_style.is_auto()) {
    item.min_main = std::nullopt;
    if (!is_scroll_container(style)) {
      // CSS Flexbox 4.5: the content-based minimum size, the smaller of the
      // specified size suggestion and the content size suggestion.
      float suggestion = content_main_size(context, c, item, AvailableSpace::min_content());
      if (item.size_main) suggestion = std::min(suggestion, *item.size_main);
      if (item.max_main) suggestion = std::min(suggestion, *item.max_main);
      item.min_main = suggestion;
    }
  }
  item.hypothetical_main_size =
      clamp_border_box(item.flex_base_size, item.min_main, item.max_main, item.padding_border_main);
}

void collect_flex_lines(const FlexContainer& c, std::span<const FlexItem> items, float line_limit,
                        std::vector<FlexLine>& lines);

// ---------------------------------------------------------------------------
// Intrinsic sizes of the container (CSS Flexbox 9.9).

struct IntrinsicWidths {
  float min_content = 0;
  float max_content = 0;
};

// CSS Flexbox 9.9.3: an item's main-size min- or max-content contribution
// (border box), its flex base size being the one of an indefinite container.
[[gnu::noinline]] float main_size_contribution(LayoutContext& context, const FlexContainer& c, const FlexItem& item,
                                               AvailableSpace constraint, bool limit_by_flex_base) {
  const float content = content_main_size(context, c, item, constraint);
  // DEVIATION: as Chromium renders it, a definite preferred size replaces
  // the content size rather than only raising it, and only a definite flex
  // base size limits the contribution.
  float contribution = item.size_main.value_or(content);
  if (limit_by_flex_base && flex_base_is_definite(context, c, item)) {
    if (item.flex_grow == 0) contribution = std::min(contribution, item.flex_base_size);
    if (item.flex_shrink == 0) contribution = std::max(contribution, item.flex_base_size);
  }
  return clamp_border_box(contribution, item.min_main, item.max_main, item.padding_border_main);
}

// An item's width under a min- or max-content constraint, in a column.
[[gnu::noinline]] float cross_size_contribution(LayoutContext& context, const FlexContainer& c, const FlexItem& item,
                                                AvailableSpace constraint) {
  LayoutInput query =
      item_input(c, item, RunMode::ComputeSize, std::nullopt, std::nullopt, AvailableSpace::max_content());
  query.width_only = true;
  query.available_space.width = constraint;
  return compute_node_layout(context, item.node, query).size.width;
}

// Content-box widths of the container, whose own width is indefinite here.
// A column container takes the largest contribution of its items (9.9.2).
// A known height that is indefinite for percentages (a flexed size, CSS
// Flexbox 9.8) still breaks the lines, but percentages of it act as auto.
[[gnu::noinline]] IntrinsicWidths intrinsic_widths(LayoutContext& context, NodeIndex node, const FlexContainer& base,
                                                   std::optional<float> inner_height, bool height_for_percentages,
                                                   FlexLevel& level) {
  FlexContainer& c = level.intrinsic;
  c = base;
  std::vector<FlexItem>& items = level.items;
  std::vector<FlexLine>& lines = level.lines;
  c.inner = {std::nullopt, inner_height};
  c.percent_basis = {std::nullopt, height_for_percentages ? inner_height : std::nullopt};
  c.item_space = {AvailableSpace::max_content(),
                  inner_height ? AvailableSpace::definite(*inner_height) : AvailableSpace::max_content()};
  c.main_gap = c.row ? resolve(c.style->gap.width, std::nullopt) : resolve(c.style->gap.height, inner_height);
  IntrinsicWidths widths;
  items.clear();
  for (NodeIndex child : context.children(node)) {
    const Style& child_style = context.style(child);
    if (child_style.display == Display::None || child_style.position == Position::Absolute) continue;
    add_item(items, c, child, child_style);
  }

  if (!c.row) {
    // The contributions wait in the cross sizes: min-content in the target,
    // max-content in the hypothetical one.
    for (FlexItem& item : items) {
      item.target_cross_size = cross_size_contribution(context, c, item, AvailableSpace::min_content());
      item.hypothetical_cross_size = cross_size_contribution(context, c, item, AvailableSpace::max_content());
    }
    // DEVIATION: the max-content width of a column wrap container is its
    // lines side by side, as Chromium lays them out, not the heuristic of
    // 9.9.2; its min-content width, like a single line's, is its widest item.
    lines.clear();
    if (c.wrap) {
      for (FlexItem& item : items) determine_flex_base_size(context, c, item);
      // A max-height below the min-height gives way to it.
      std::optional<float> limit = inner_height;
      if (!limit && c.max_size.height) {
        limit = std::max({*c.max_size.height, c.min_size.height.value_or(0.0f), c.padding_border.height}) -
                c.padding_border.height;
      }
      collect_flex_lines(c, items, limit.value_or(std::numeric_limits<float>::infinity()), lines);
    } else if (!items.empty()) {
      lines.push_back({0, items.size()});
    }
    const float column_gap = resolve(c.style->gap.width, std::nullopt);
    for (const FlexLine& line : lines) {
      float min_content = 0;
      float max_content = 0;
      // CSS Flexbox 9.4 step 8, as the layout sizes a line: baseline-aligned
      // items share a baseline at their left border edges (see
      // is_baseline_aligned), so in a wrap container the line spans their
      // largest left margin plus their largest remainder. Chromium counts
      // that in the max-content width only, not in the min-content width.
      bool has_baseline_group = false;
      float ascent = 0;
      float descent = 0;
      for (std::size_t i = line.begin; i < line.end; ++i) {
        const FlexItem& item = items[i];
        min_content = std::max(min_content, item.target_cross_size + item.margins_cross());
        const float outer_max = item.hypothetical_cross_size + item.margins_cross();
        if (c.wrap && is_baseline_aligned(item)) {
          const float rest = outer_max - item.margin_cross_before;
          ascent = has_baseline_group ? std::max(ascent, item.margin_cross_before) : item.margin_cross_before;
          descent = has_baseline_group ? std::max(descent, rest) : rest;
          has_baseline_group = true;
        } else {
          max_content = std::max(max_content, outer_max);
        }
      }
      if (has_baseline_group) max_content = std::max(max_content, ascent + descent);
      const float gap = &line == &lines.front() ? 0.0f : column_gap;
      widths.min_content = std::max(widths.min_content, min_content);
      widths.max_content += max_content + gap;
    }
    lines.clear();
    return widths;
  }

  // DEVIATION: CSS Flexbox 9.9.1 grows the line by the largest flex
  // fraction; Chromium, whose rendering we match, sums the items'
  // contributions (9.9.3) along the line instead.
  std::size_t count = 0;
  for (FlexItem& item : items) {
    set_measured_cross(c, item);
    determine_flex_base_size(context, c, item);
    // A multi-line container's min-content width is its largest item, which
    // Chromium takes without the flex base size limit.
    const float max_content =
        main_size_contribution(context, c, item, AvailableSpace::max_content(), true) + item.margins_main();
    const float min_content =
        main_size_contribution(context, c, item, AvailableSpace::min_content(), !c.wrap) + item.margins_main();
    widths.min_content = c.wrap ? std::max(widths.min_content, min_content) : widths.min_content + min_content;
    widths.max_content += max_content;
    ++count;
  }
  if (count > 1) {
    const float gaps = c.main_gap * static_cast<float>(count - 1);
    widths.max_content += gaps;
    if (!c.wrap) widths.min_content += gaps;
  }
  // CSS Sizing 3 4.1: the max-content size fits the content without taking
  // any wrap opportunity, so it is never below the min-content size (a lone
  // item of a wrap container whose flex base size is below its preferred
  // size, say); Chromium floors it so too.
  widths.max_content = std::max(widths.max_content, widths.min_content);
  return widths;
}

// The container's border-box width when neither the parent nor the style
// fixes it: fit-content in definite space, else the intrinsic size asked for.
// The widths depend on the container's style and subtree (a change to
// either clears the node's cache) and on what `c` was made of: the
// containing block and the content-sized switches of the question, and the
// known height. Its min- and max-content questions then share one pass.
[[gnu::noinline]] float auto_width(LayoutContext& context, NodeIndex node, const FlexContainer& c,
                                   const LayoutInput& input, std::optional<float> known_height,
                                   bool height_for_percentages, FlexLevel& scratch) {
  const AvailableSpace space = input.available_space.width;
  LayoutInput asked;
  asked.known_dimensions.height = known_height;
  asked.parent_size = input.parent_size;
  asked.available_space = {AvailableSpace::max_content(), AvailableSpace::max_content()};
  asked.content_sized = input.content_sized;
  asked.indefinite_for_percentages.height = !height_for_percentages;
  const LayoutCache::Key key = LayoutCache::key_of(asked);
  IntrinsicWidths widths;
  if (const LayoutCache::Widths* known = context.store()[node].cache.find_widths(key)) {
    widths = {known->min_content, known->max_content};
  } else {
    widths = intrinsic_widths(context, node, c, minus(known_height, c.padding_border.height), height_for_percentages,
                              scratch);
    context.store()[node].cache.store_widths(key, {widths.min_content, widths.max_content});
  }
  scratch.items.clear();
  const float min_content = widths.min_content + c.padding_border.width;
  const float max_content = widths.max_content + c.padding_border.width;
  float width = max_content;
  if (space.kind == AvailableSpace::Kind::MinContent) {
    width = min_content;
  } else if (space.is_definite()) {
    width = std::min(max_content, std::max(min_content, space.value));
  }
  return clamp_border_box(width, c.min_size.width, c.max_size.width, c.padding_border.width);
}

// ---------------------------------------------------------------------------
// CSS Flexbox 9.3 step 5: collect flex items into flex lines.
[[gnu::noinline]] void collect_flex_lines(const FlexContainer& c, std::span<const FlexItem> items, float line_limit,
                        std::vector<FlexLine>& lines) {
  if (items.empty()) return;
  if (!c.wrap) {
    lines.push_back({0, items.size()});
    return;
  }
  std::size_t begin = 0;
  float used = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float outer = items[i].outer_hypothetical_main();
    if (i > begin && used + c.main_gap + outer > line_limit) {
      lines.push_back({begin, i});
      begin = i;
      used = outer;
    } else {
      used += (i > begin ? c.main_gap : 0.0f) + outer;
    }
  }
  lines.push_back({begin, items.size()});
}

float outer_hypothetical_main_sum(std::span<const FlexItem> items, float gap) {
  float sum = 0;
  for (const FlexItem& item : items) sum += item.outer_hypothetical_main();
  if (!items.empty()) sum += gap * static_cast<float>(items.size() - 1);
  return sum;
}

// CSS Flexbox 9.7: resolving flexible lengths of one line.
[[gnu::noinline]] void resolve_flexible_lengths(std::span<FlexItem> items, float inner_main, float gap) {
  const float gaps = items.empty() ? 0.0f : gap * static_cast<float>(items.size() - 1);

  // Step 1: the used flex factor.
  const bool growing = outer_hypothetical_main_sum(items, gap) < inner_main;

  // Step 2: size inflexible items.
  for (FlexItem& item : items) {
    const float factor = growing ? item.flex_grow : item.flex_shrink;
    item.target_main_size = item.hypothetical_main_size;
    item.frozen = factor == 0 || (growing && item.flex_base_size > item.hypothetical_main_size) ||
                  (!growing && item.flex_base_size < item.hypothetical_main_size);
  }

  // Step 3: the initial free space.
  auto remaining_free_space = [&] {
    float used = gaps;
    for (const FlexItem& item : items) used += item.frozen ? item.outer_target_main() : item.outer_flex_base();
    return inner_main - used;
  };
  const float initial_free_space = remaining_free_space();

  // Step 4: loop. Every pass freezes at least one item, so it ends.
  for (;;) {
    // a. Stop when every item is frozen.
    bool any_unfrozen = false;
    float factor_sum = 0;
    float scaled_shrink_sum = 0;
    for (const FlexItem& item : items) {
      if (item.frozen) continue;
      any_unfrozen = true;
      factor_sum += growing ? item.flex_grow : item.flex_shrink;
      scaled_shrink_sum += item.flex_shrink * (item.flex_base_size - item.padding_border_main);
    }
    if (!any_unfrozen) break;

    // b. The remaining free space, limited when the factors sum below 1.
    float free_space = remaining_free_space();
    if (factor_sum < 1) {
      const float scaled = initial_free_space * factor_sum;
      if (std::abs(scaled) < std::abs(free_space)) free_space = scaled;
    }

    // c. Distribute it in proportion to the flex factors.
    for (FlexItem& item : items) {
      if (item.frozen) continue;
      if (free_space == 0 || !std::isfinite(free_space)) {
        item.target_main_size = item.flex_base_size;
      } else if (growing) {
        item.target_main_size = item.flex_base_size + free_space * (item.flex_grow / factor_sum);
      } else {
        const float scaled_shrink = item.flex_shrink * (item.flex_base_size - item.padding_border_main);
        const float ratio = scaled_shrink_sum == 0 ? 0.0f : scaled_shrink / scaled_shrink_sum;
        item.target_main_size = item.flex_base_size - std::abs(free_space) * ratio;
      }
    }

    // d. Fix min/max violations.
    float total_violation = 0;
    for (FlexItem& item : items) {
      if (item.frozen) continue;
      const float clamped =
          clamp_border_box(item.target_main_size, item.min_main, item.max_main, item.padding_border_main);
      total_violation += clamped - item.target_main_size;
    }

    // e. Freeze over-flexed items.
    bool froze_any = false;
    for (FlexItem& item : items) {
      if (item.frozen) continue;
      const float clamped =
          clamp_border_box(item.target_main_size, item.min_main, item.max_main, item.padding_border_main);
      const float violation = clamped - item.target_main_size;
      item.target_main_size = clamped;
      const bool freeze = total_violation > 0 ? violation > 0 : total_violation < 0 ? violation < 0 : true;
      if (freeze) {
        item.frozen = true;
        froze_any = true;
      }
    }
    if (!froze_any) {
      for (FlexItem& item : items) item.frozen = true;
    }
  }
}

// A box's first baseline from its border-box top, as alignment uses it: a
// box without one has it synthesized from its bottom border edge, and a
// scroll container's is kept inside its border box, as in Chromium.
float alignment_baseline(LayoutContext& context, NodeIndex node, const LayoutOutput& output) {
  const float baseline = output.first_baseline.value_or(output.size.height);
  return is_scroll_container(context.style(node)) ? std::min(baseline, output.size.height) : baseline;
}

// The main size an item is laid out with: its used main size.
// DEVIATION: CSS Flexbox 9.8 fixes that size; Chromium lays a grid container
// out at its own auto height when it is a column item whose size flexing did
// not change, in a container of indefinite height, its flex basis coming from
// its content: its rows are then sized as for an indefinite height (a
// max-height that clamps the grid does not shrink them), and its min and max
// sizes give it the same outer size.
std::optional<float> layout_main_size(LayoutContext& context, const FlexContainer& c, const FlexItem& item) {
  if (!c.row && !c.percent_basis.height && !item.definite_basis && !item.size_main &&
      item.target_main_size == item.hypothetical_main_size && context.style(item.node).display == Display::Grid &&
      !context.children(item.node).empty()) {
    return std::nullopt;
  }
  return item.target_main_size;
}

// CSS Flexbox 9.4 step 7: the hypothetical cross size of each item, laid out
// with its used main size. Baseline-aligned items are laid out in full, for
// their baselines; the final layout then hits that result.
[[gnu::noinline]] void determine_hypothetical_cross_sizes(LayoutContext& context, const FlexContainer& c, std::span<FlexItem> items) {
  for (FlexItem& item : items) {
    const bool baseline = c.row && is_baseline_aligned(item);
    item.baseline = 0;
    const LayoutInput input = item_input(c, item, baseline ? RunMode::PerformLayout : RunMode::ComputeSize,
                                         layout_main_size(context, c, item), item.measured_cross,
                                         main_of(c.item_space, c.row));
    const LayoutOutput output = compute_node_layout(context, item.node, input);
    item.hypothetical_cross_size = cross_of(output.size, c.row);
    if (baseline) item.baseline = alignment_baseline(context, item.node, output);
  }
}

// CSS Flexbox 9.4 step 8: the cross size of each line.
[[gnu::noinline]] void calculate_line_cross_sizes(const FlexContainer& c, std::span<FlexItem> items, std::span<FlexLine> lines) {
  const std::optional<float> inner_cross = cross_of(c.inner, c.row);
  for (FlexLine& line : lines) {
    float max_outer = 0;
    bool has_baseline_group = false;
    float max_ascent = 0;
    float max_descent = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const FlexItem& item = items[i];
      if (is_baseline_aligned(item)) {
        const float ascent = item.margin_cross_before + item.baseline;
        const float descent = item.outer_hypothetical_cross() - ascent;
        max_ascent = has_baseline_group ? std::max(max_ascent, ascent) : ascent;
        max_descent = has_baseline_group ? std::max(max_descent, descent) : descent;
        has_baseline_group = true;
      } else {
        max_outer = std::max(max_outer, item.outer_hypothetical_cross());
      }
    }
    line.max_ascent = max_ascent;
    line.max_descent = max_descent;
    if (!c.wrap && inner_cross) {
      line.cross_size = *inner_cross;
    } else {
      line.cross_size = std::max(max_outer, max_ascent + max_descent);
      if (!c.wrap) {
        const float pb = cross_of(c.padding_border, c.row);
        line.cross_size = clamp_border_box(line.cross_size + pb, cross_of(c.min_size, c.row),
                                           cross_of(c.max_size, c.row), pb) -
                          pb;
      }
    }
  }
}

float line_cross_sum(std::span<const FlexLine> lines, float gap) {
  float sum = 0;
  for (const FlexLine& line : lines) sum += line.cross_size;
  if (!lines.empty()) sum += gap * static_cast<float>(lines.size() - 1);
  return sum;
}

AlignContent resolved_align_content(const Style& style) { return style.align_content.value_or(AlignContent::Stretch); }

// CSS Flexbox 9.4 step 9: align-content: stretch grows the lines.
[[gnu::noinline]] void stretch_lines(const FlexContainer& c, std::span<FlexLine> lines, float inner_cross) {
  if (!c.wrap || lines.empty() || resolved_align_content(*c.style) != AlignContent::Stretch) return;
  const float free_space = inner_cross - line_cross_sum(lines, c.cross_gap);
  if (!(free_space > 0)) return;
  const float extra = free_space / static_cast<float>(lines.size());
  for (FlexLine& line : lines) line.cross_size += extra;
}

// DEVIATION: CSS Flexbox 9.4 step 7 sizes an item that does not stretch
// (its width auto) as fit-content in the container's width; in a multi-line
// column container Chromium sizes it again in the width of its line once
// the lines are known, so it may grow up to its max-content width when its
// line is wider than the container.
[[gnu::noinline]] void refit_in_column_lines(LayoutContext& context, const FlexContainer& c, std::span<FlexItem> items,
                                             std::span<const FlexLine> lines) {
  if (c.row || !c.wrap) return;
  const std::optional<float> container_space = definite_value(c.item_space.width);
  for (const FlexLine& line : lines) {
    for (std::size_t i = line.begin; i < line.end; ++i) {
      FlexItem& item = items[i];
      const bool stretches =
          item.align_self == AlignItems::Stretch && item.cross_is_auto && !item.has_auto_cross_margin();
      if (stretches || !item.cross_is_auto) continue;
      const float space = line.cross_size - item.margins_cross();
      if (container_space && !(space > *container_space - item.margins_cross())) continue;
      if (!(item.hypothetical_cross_size < space)) continue;
      LayoutInput query = item_input(c, item, RunMode::ComputeSize, layout_main_size(context, c, item),
                                     std::nullopt, main_of(c.item_space, c.row));
      query.available_space.width = AvailableSpace::definite(space);
      const float width = compute_node_layout(context, item.node, query).size.width;
      if (width > item.hypothetical_cross_size) {
        item.hypothetical_cross_size = width;
        item.measured_cross = width;
      }
    }
  }
}

// CSS Flexbox 9.4 step 11: the used cross size of each item.
[[gnu::noinline]] void determine_used_cross_sizes(std::span<FlexItem> items, std::span<const FlexLine> lines) {
  for (const FlexLine& line : lines) {
    for (std::size_t i = line.begin; i < line.end; ++i) {
      FlexItem& item = items[i];
      item.stretched =
          item.align_self == AlignItems::Stretch && item.cross_is_auto && !item.has_auto_cross_margin();
      item.target_cross_size = item.stretched
                                   ? clamp_border_box(line.cross_size - item.margins_cross(), item.min_cross,
                                                      item.max_cross, item.padding_border_cross)
                                   : item.hypothetical_cross_size;
    }
  }
}

// Content distribution (CSS Box Alignment 5.3) along one axis: the space
// before the first subject and between subjects. Start and end name the
// physical edges, so they swap when the flex axis runs backwards. Without
// positive free space space-between falls back to flex-start, space-around
// and space-evenly to safe center, that is to the physical start edge.
struct Distribution {
  float leading = 0;
  float between = 0;
};

Distribution distribute(AlignContent mode, float free_space, std::size_t count, bool reversed) {
  switch (mode) {
    case AlignContent::Start:
      return {reversed ? free_space : 0.0f, 0.0f};
    case AlignContent::End:
      return {reversed ? 0.0f : free_space, 0.0f};
    case AlignContent::FlexStart:
    case AlignContent::Stretch:
      return {};
    case AlignContent::FlexEnd:
      return {free_space, 0.0f};
    case AlignContent::Center:
      return {free_space / 2, 0.0f};
    case AlignContent::SpaceBetween:
      if (free_space > 0 && count > 1) return {0.0f, free_space / static_cast<float>(count - 1)};
      return {};
    case AlignContent::SpaceAround:
      if (free_space > 0 && count > 0) {
        const float share = free_space / static_cast<float>(count);
        return {share / 2, share};
      }
      return {reversed ? free_space : 0.0f, 0.0f};
    case AlignContent::SpaceEvenly:
      if (free_space > 0) {
        const float share = free_space / static_cast<float>(count + 1);
        return {share, share};
      }
      return {reversed ? free_space : 0.0f, 0.0f};
  }
  return {};
}

// CSS Flexbox 9.5 step 12: main-axis alignment of one line: auto margins
// take positive free space, else justify-content distributes it.
[[gnu::noinline]] void align_main_axis(const FlexContainer& c, std::span<FlexItem> line_items, float inner_main) {
  float used = line_items.empty() ? 0.0f : c.main_gap * static_cast<float>(line_items.size() - 1);
  int auto_margins = 0;
  for (const FlexItem& item : line_items) {
    used += item.outer_target_main();
    auto_margins += (item.auto_main_before ? 1 : 0) + (item.auto_main_after ? 1 : 0);
  }
  const float free_space = inner_main - used;

  Distribution distribution;
  if (free_space > 0 && auto_margins > 0) {
    const float share = free_space / static_cast<float>(auto_margins);
    for (FlexItem& item : line_items) {
      if (item.auto_main_before) item.margin_main_before = share;
      if (item.auto_main_after) item.margin_main_after = share;
    }
  } else {
    distribution = distribute(c.style->justify_content.value_or(AlignContent::FlexStart), free_space,
                              line_items.size(), c.main_reversed);
  }

  float cursor = distribution.leading;
  for (FlexItem& item : line_items) {
    cursor += c.main_reversed ? item.margin_main_after : item.margin_main_before;
    const float start = cursor;  // from the main-start edge
    cursor += item.target_main_size + (c.main_reversed ? item.margin_main_before : item.margin_main_after) +
              c.main_gap + distribution.between;
    item.offset_main = c.main_reversed ? inner_main - start - item.target_main_size : start;
  }
}

// CSS Flexbox 9.6 steps 13 and 14: cross-axis alignment of each item in its
// line (auto margins, then align-self), physically from the line's top or
// left edge.
[[gnu::noinline]] void align_items_in_line(const FlexContainer& c, std::span<FlexItem> line_items, const FlexLine& line) {
  for (FlexItem& item : line_items) {
    const float free_space = line.cross_size - item.target_cross_size - item.margins_cross();
    float offset = 0;
    if (item.has_auto_cross_margin()) {
      if (free_space > 0) {
        const int count = (item.auto_cross_before ? 1 : 0) + (item.auto_cross_after ? 1 : 0);
        const float share = free_space / static_cast<float>(count);
        if (item.auto_cross_before) item.margin_cross_before = share;
        if (item.auto_cross_after) item.margin_cross_after = share;
      }
    } else {
      switch (physical_item_alignment(item.align_self, c)) {
        case AlignItems::Start:
        case AlignItems::FlexStart:
        case AlignItems::Stretch:
          break;
        case AlignItems::End:
        case AlignItems::FlexEnd:
          offset = free_space;
          break;
        case AlignItems::Center:
          offset = free_space / 2;
          break;
        case AlignItems::Baseline:
          // Chromium keeps a wrap-reverse line's baseline group against the
          // line's cross-start edge, which is its bottom.
          offset = c.wrap_reverse ? line.cross_size - line.max_descent - (item.margin_cross_before + item.baseline)
                                  : line.max_ascent - (item.margin_cross_before + item.baseline);
          break;
      }
    }
    item.offset_cross = line.offset_cross + offset + item.margin_cross_before;
  }
}

// CSS Flexbox 9.6 step 16: align-content places the lines; wrap-reverse
// stacks them from the far edge.
[[gnu::noinline]] void align_lines(const FlexContainer& c, std::span<FlexLine> lines, float inner_cross) {
  const float free_space = inner_cross - line_cross_sum(lines, c.cross_gap);
  const Distribution distribution =
      c.wrap ? distribute(resolved_align_content(*c.style), free_space, lines.size(), c.wrap_reverse) : Distribution{};
  float cursor = distribution.leading;
  for (FlexLine& line : lines) {
    line.offset_cross = c.wrap_reverse ? inner_cross - cursor - line.cross_size : cursor;
    cursor += line.cross_size + c.cross_gap + distribution.between;
  }
}

// The physical edge that a content distribution aligns a sole subject to.
StaticEdge static_edge(AlignContent mode, bool reversed) {
  switch (mode) {
    case AlignContent::Start:
      return StaticEdge::Start;
    case AlignContent::End:
      return StaticEdge::End;
    case AlignContent::FlexEnd:
      return reversed ? StaticEdge::Start : StaticEdge::End;
    case AlignContent::Center:
    case AlignContent::SpaceAround:
    case AlignContent::SpaceEvenly:
      return StaticEdge::Center;
    default:
      return reversed ? StaticEdge::End : StaticEdge::Start;
  }
}

StaticEdge static_edge(AlignItems align) {
  switch (align) {
    case AlignItems::End:
    case AlignItems::FlexEnd:
      return StaticEdge::End;
    case AlignItems::Center:
      return StaticEdge::Center;
    default:
      return StaticEdge::Start;
  }
}

// The static position in one axis: the offset of the margin box inside the
// content box, and the space the box may shrink into.
float static_offset(StaticEdge edge, float inner, float outer) {
  switch (edge) {
    case StaticEdge::Start:
      return 0;
    case StaticEdge::End:
      return inner - outer;
    case StaticEdge::Center:
      return (inner - outer) / 2;
  }
  return 0;
}

float static_space(StaticEdge edge, float padding_box, float padding_start, float inner) {
  const float offset = edge == StaticEdge::Start ? padding_start
                       : edge == StaticEdge::End ? padding_start + inner
                                                 : padding_start + inner / 2;
  return static_position_space(edge, padding_box, offset);
}

// CSS Flexbox 4.1: an absolutely positioned child sits where it would as the
// sole flex item of a container of the same size (justify-content and
// align-self apply; the distributed values act as their fallbacks).
void place_absolute_child(LayoutContext& context, const FlexContainer& c, NodeIndex child, Size<float> container) {
  const Size<float> padding_box{container.width - c.border.left - c.border.right,
                                container.height - c.border.top - c.border.bottom};
  const Size<float> inner{container.width - c.padding_border.width, container.height - c.padding_border.height};

  AlignItems align = resolved_align_self(*c.style, context.style(child));
  if (align == AlignItems::Stretch) align = AlignItems::FlexStart;
  const StaticEdge main_edge =
      static_edge(c.style->justify_content.value_or(AlignContent::FlexStart), c.main_reversed);
  // Chromium places a baseline-aligned static position at the physical start.
  const StaticEdge cross_edge =
      align == AlignItems::Baseline ? StaticEdge::Start : static_edge(physical_item_alignment(align, c));
  const StaticEdge edge_x = c.row ? main_edge : cross_edge;
  const StaticEdge edge_y = c.row ? cross_edge : main_edge;
  const Size<float> space{static_space(edge_x, padding_box.width, c.padding.left, inner.width),
                          static_space(edge_y, padding_box.height, c.padding.top, inner.height)};

  const AbsoluteChildLayout placed = layout_absolute_child(context, child, padding_box, space);
  if (context.style(child).display == Display::None) return;
  const Edges<float>& m = placed.margin;
  Layout& layout = context.unrounded_layout(child);
  layout.x = c.border.left + c.padding.left +
             static_offset(edge_x, inner.width, placed.output.size.width + horizontal(m)) + m.left;
  layout.y = c.border.top + c.padding.top +
             static_offset(edge_y, inner.height, placed.output.size.height + vertical(m)) + m.top;
}

// Writes every item's location and margins after its final layout (PerformLayout).
void write_item_layout(LayoutContext& context, const FlexContainer& c, const FlexItem& item) {
  Layout& layout = context.unrounded_layout(item.node);
  const Size<float> offset = physical(item.offset_main, item.offset_cross, c.row);
  layout.x = c.border.left + c.padding.left + offset.width;
  layout.y = c.border.top + c.padding.top + offset.height;
  if (c.row) {
    layout.margin = {item.margin_main_before, item.margin_main_after, item.margin_cross_before,
                     item.margin_cross_after};
  } else {
    layout.margin = {item.margin_cross_before, item.margin_cross_after, item.margin_main_before,
                     item.margin_main_after};
  }
}

// CSS Flexbox 8.5: the container's first baseline comes from the first line:
// its first baseline-aligned item, else its first item. Returns items.size()
// when there is no line.
std::size_t first_baseline_item(const FlexContainer& c, std::span<const FlexItem> items,
                                std::span<const FlexLine> lines) {
  if (lines.empty()) return items.size();
  // Chromium takes the baseline from the line that comes first in visual
  // order, the topmost or leftmost one (the last one of a wrap-reverse
  // container, row or column), and goes through it in visual order: a
  // reversed line from its end.
  const FlexLine& first = c.wrap_reverse ? lines.back() : lines.front();
  const std::size_t count = first.end - first.begin;
  auto visual = [&](std::size_t k) { return c.main_reversed ? first.end - 1 - k : first.begin + k; };
  if (c.row) {
    for (std::size_t k = 0; k < count; ++k) {
      if (is_baseline_aligned(items[visual(k)])) return visual(k);
    }
  }
  return visual(0);
}

// An item's baseline from the container's border-box top.
float item_baseline(LayoutContext& context, const FlexContainer& c, const FlexItem& item,
                    const LayoutOutput& output) {
  const float top = c.border.top + c.padding.top + (c.row ? item.offset_cross : item.offset_main);
  return top + alignment_baseline(context, item.node, output);
}

// The final layout of every item at its used size (PerformLayout), its
// location, the container's content size and first baseline. Percentages
// inside the items keep the bases they had while the items were measured.
[[gnu::noinline]] void layout_items(LayoutContext& context, const FlexContainer& c, std::span<FlexItem> items,
                                   std::span<const FlexLine> lines, LayoutOutput& output) {
  const std::size_t baseline_item = first_baseline_item(c, items, lines);
  float content_right = output.size.width;
  float content_bottom = output.size.height;
  for (std::size_t i = 0; i < items.size(); ++i) {
    FlexItem& item = items[i];
    const std::optional<float> cross =
        item.stretched ? std::optional<float>(item.target_cross_size) : item.measured_cross;
    const LayoutInput item_layout_input =
        item_input(c, item, RunMode::PerformLayout, layout_main_size(context, c, item), cross,
                   main_of(c.item_space, c.row));
    const LayoutOutput item_output = compute_node_layout(context, item.node, item_layout_input);
    write_item_layout(context, c, item);
    if (i == baseline_item) output.first_baseline = item_baseline(context, c, item, item_output);
    const Layout& layout = context.unrounded_layout(item.node);
    content_right = std::max(content_right, layout.x + item_output.size.width + layout.margin.right + c.padding.right);
    content_bottom =
        std::max(content_bottom, layout.y + item_output.size.height + layout.margin.bottom + c.padding.bottom);
  }
  output.content_size = {content_right, content_bottom};
}

[[gnu::noinline]] void place_absolute_children(LayoutContext& context, const FlexContainer& c, NodeIndex node,
                                              Size<float> container) {
  for (NodeIndex child : context.children(node)) {
    const Style& child_style = context.style(child);
    if (child_style.position == Position::Absolute && child_style.display != Display::None) {
      place_absolute_child(context, c, child, container);
    }
  }
}

}  // namespace

// ENGINE RULE: nothing here reads input.available_space.height; the layout
// cache keys a flex container's questions without it (LayoutCache::flex_container_key).
LayoutOutput compute_flex_layout(LayoutContext& context, NodeIndex node, const LayoutInput& input) {
  const Style& style = context.style(node);
  ScratchLease lease(context.flex_scratch());
  FlexContainer& c = lease.level().container;
  describe_container(c, style, input);

  // The container's own size: what the parent fixed, else the style, else
  // fit-content for the width; an auto height comes from the lines.
  OptionalSize styled = resolve(style.size, input.parent_size);
  if (input.content_sized.width) styled.width = std::nullopt;
  if (input.content_sized.height) styled.height = std::nullopt;
  OptionalSize size{input.known_dimensions.width, input.known_dimensions.height};
  if (!size.width && styled.width) {
    size.width = clamp_border_box(*styled.width, c.min_size.width, c.max_size.width, c.padding_border.width);
  }
  if (!size.height && styled.height) {
    size.height = clamp_border_box(*styled.height, c.min_size.height, c.max_size.height, c.padding_border.height);
  }
  std::vector<FlexItem>& items = lease.level().items;
  std::vector<FlexLine>& lines = lease.level().lines;
  if (!size.width) {
    const bool height_for_percentages = !(input.known_dimensions.height && input.indefinite_for_percentages.height);
    size.width =
        auto_width(context, node, c, input, size.height, height_for_percentages, lease.level());
  }
  if (input.run_mode == RunMode::ComputeSize && (size.height || input.width_only)) {
    LayoutOutput output;
    output.size = {*size.width, size.height.value_or(0.0f)};
    return output;
  }
  set_inner_size(c, size,
                 {input.known_dimensions.width && input.indefinite_for_percentages.width,
                  input.known_dimensions.height && input.indefinite_for_percentages.height});
  const bool perform = input.run_mode == RunMode::PerformLayout;

  // CSS Flexbox 9.1: the in-flow children are the flex items.
  std::uint32_t order = 0;
  for (NodeIndex child : context.children(node)) {
    const Style& child_style = context.style(child);
    if (perform) context.unrounded_layout(child).order = order;
    ++order;
    if (child_style.display == Display::None) {
      if (perform) layout_hidden(context, child);
      continue;
    }
    if (child_style.position == Position::Absolute) continue;
    add_item(items, c, child, child_style);
  }

  // CSS Flexbox 9.2 step 3.
  for (FlexItem& item : items) {
    set_measured_cross(c, item);
    determine_flex_base_size(context, c, item);
  }

  // CSS Flexbox 9.3 step 5. A column container of auto height breaks its
  // lines at its maximum height, as Chromium does.
  const float main_pb = main_of(c.padding_border, c.row);
  std::optional<float> inner_main = main_of(c.inner, c.row);
  std::optional<float> line_limit = inner_main;
  // A max size below the min size gives way to it (CSS Sizing 3 5.2).
  const auto floored_max = [&](std::optional<float> max, std::optional<float> min) -> std::optional<float> {
    if (!max) return std::nullopt;
    return std::max({*max, min.value_or(0.0f), main_pb}) - main_pb;
  };
  if (!line_limit) line_limit = floored_max(main_of(c.max_size, c.row), main_of(c.min_size, c.row));
  // Sized from its content (for a flex item's content size suggestion or
  // its flex base size), a container still breaks its lines at its own main
  // size, else at its own maximum main size, as in Chromium.
  if (!inner_main && main_of(input.content_sized, c.row)) {
    const std::optional<float> own = main_of(resolve(style.size, input.parent_size), c.row);
    const std::optional<float> own_max = main_of(resolve(style.max_size, input.parent_size), c.row);
    const std::optional<float> own_min = main_of(resolve(style.min_size, input.parent_size), c.row);
    if (own) {
      line_limit = *own - main_pb;
    } else if (own_max) {
      line_limit = floored_max(own_max, own_min);
    }
  }
  collect_flex_lines(c, items, line_limit.value_or(std::numeric_limits<float>::infinity()), lines);

  // CSS Flexbox 9.2 step 4: an auto main size is the longest line.
  if (!inner_main) {
    float longest = 0;
    for (const FlexLine& line : lines) {
      longest = std::max(longest, outer_hypothetical_main_sum(
                                      std::span<const FlexItem>(items).subspan(line.begin, line.end - line.begin),
                                      c.main_gap));
    }
    const float main_size =
        clamp_border_box(longest + main_pb, main_of(c.min_size, c.row), main_of(c.max_size, c.row), main_pb);
    inner_main = main_size - main_pb;
    if (c.row) {
      size.width = main_size;
    } else {
      size.height = main_size;
    }
  }

  // CSS Flexbox 9.3 step 6.
  for (const FlexLine& line : lines) {
    resolve_flexible_lengths(std::span<FlexItem>(items).subspan(line.begin, line.end - line.begin), *inner_main,
                             c.main_gap);
  }

  // CSS Flexbox 9.4 steps 7 and 8.
  determine_hypothetical_cross_sizes(context, c, items);
  calculate_line_cross_sizes(c, items, lines);

  // CSS Flexbox 9.6 step 15: the container's cross size, before the lines
  // stretch into it.
  const float cross_pb = cross_of(c.padding_border, c.row);
  std::optional<float> cross_size = cross_of(size, c.row);
  if (!cross_size) {
    cross_size = clamp_border_box(line_cross_sum(lines, c.cross_gap) + cross_pb, cross_of(c.min_size, c.row),
                                  cross_of(c.max_size, c.row), cross_pb);
  }
  const float inner_cross = *cross_size - cross_pb;
  // The main size as fixed above, not rebuilt from the inner size: a size-only
  // query returns the fixed size as it is, and a full layout must agree with
  // it bit for bit (infinite padding makes inner + padding NaN, and finite
  // floats need not come back either).
  const Size<float> container = physical(main_of(size, c.row).value_or(*inner_main + main_pb), *cross_size, c.row);

  LayoutOutput output;
  output.size = container;
  output.content_size = container;
  if (!perform) return output;

  // CSS Flexbox 9.4 steps 9 and 11.
  stretch_lines(c, lines, inner_cross);
  refit_in_column_lines(context, c, items, lines);
  determine_used_cross_sizes(items, lines);

  // CSS Flexbox 9.5 step 12 and 9.6 steps 13, 14 and 16.
  align_lines(c, lines, inner_cross);
  for (const FlexLine& line : lines) {
    std::span<FlexItem> line_items = std::span<FlexItem>(items).subspan(line.begin, line.end - line.begin);
    align_main_axis(c, line_items, *inner_main);
    align_items_in_line(c, line_items, line);
  }

  layout_items(context, c, items, lines, output);
  place_absolute_children(context, c, node, container);
  return output;
}

}  // namespace pavona::engine
