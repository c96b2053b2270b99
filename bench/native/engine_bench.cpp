// Microbenchmarks of the engine alone, without Node.js: layout per node of
// flex and grid trees, the rounding pass per node, relayout after nothing or
// one leaf changed, a cache hit and node creation.
//
//   cmake -S . -B build-bench -DPAVONA_BUILD_BENCHMARKS=ON -DPAVONA_BUILD_TESTS=OFF
//   cmake --build build-bench --target pavona_bench && build-bench/pavona_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/cache/layout_cache.h"
#include "engine/rounding/rounding.h"
#include "engine/store/tree_internals.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

constexpr float kWidth = 1280.0f;

// A small, seeded generator: the same trees on every run.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  int below(int n) { return static_cast<int>(next() * static_cast<float>(n)); }

 private:
  std::uint32_t state_;
};

Size<float> measure_text(void*, const MeasureInput& input) {
  return input.text != nullptr ? Size<float>{input.text->width, input.text->height} : Size<float>{0.0f, 0.0f};
}

Edges<LengthPercentage> edges(float v) {
  const auto l = LengthPercentage::fixed(v);
  return {l, l, l, l};
}

struct BuiltTree {
  EngineTree tree;
  NodeHandle root;
  std::vector<NodeHandle> nodes;
  std::vector<NodeHandle> leaves;
};

class Builder {
 public:
  explicit Builder(std::uint32_t seed) : random_(seed) {}

  NodeHandle add(NodeHandle parent, const Style& style) {
    const NodeHandle node = built_.tree.create_node(style).value();
    if (!built_.nodes.empty()) {
      if (!built_.tree.insert_child_at(parent, built_.tree.child_count(parent), node)) std::abort();
    }
    built_.nodes.push_back(node);
    return node;
  }
  NodeHandle text(NodeHandle parent, Style style) {
    const NodeHandle node = add(parent, style);
    const float height = random_.below(3) == 0 ? 18.5f : 16.0f;
    built_.tree.set_text_dimensions(node, {20.0f + static_cast<float>(random_.below(1600)) / 10.0f, height});
    built_.leaves.push_back(node);
    return node;
  }
  std::size_t size() const { return built_.nodes.size(); }
  Random& random() { return random_; }
  BuiltTree finish() {
    built_.root = built_.nodes.front();
    return std::move(built_);
  }

 private:
  Random random_;
  BuiltTree built_;
};

Style column() {
  Style style;
  style.flex_direction = FlexDirection::Column;
  return style;
}

// The document of the JavaScript benchmark: a root column 1,280 wide, sections
// of wrapping rows of cards; a card is a column with padding, border and
// margins holding a title and lines of text spans. Eight levels deep.
void add_card(Builder& b, NodeHandle row) {
  Random& random = b.random();
  Style card = column();
  card.padding = {LengthPercentage::fixed(10), LengthPercentage::fixed(10), LengthPercentage::fixed(8),
                  LengthPercentage::fixed(8)};
  card.border = edges(1);
  card.margin = {Length::fixed(4), Length::fixed(4), Length::fixed(2), Length::fixed(2)};
  if (random.below(2) == 0) {
    card.flex_grow = 1;
    card.flex_basis = Length::fixed(180.0f + static_cast<float>(random.below(120)));
    card.min_size.width = Length::fixed(140);
    card.max_size.width = Length::fixed(420);
  } else {
    const float percents[] = {0.23f, 0.315f, 0.48f};
    card.size.width = Length::percent(percents[random.below(3)]);
    card.min_size.height = Length::fixed(60);
  }
  const NodeHandle card_node = b.add(row, card);
  Style title;
  title.size.height = Length::fixed(20);
  title.margin.bottom = Length::fixed(6);
  b.text(card_node, title);
  Style body = column();
  body.gap = {LengthPercentage::fixed(4), LengthPercentage::fixed(4)};
  body.flex_grow = 1;
  const NodeHandle body_node = b.add(card_node, body);
  const int lines = 1 + random.below(3);
  for (int l = 0; l < lines; l++) {
    Style line;
    line.flex_wrap = FlexWrap::Wrap;
    line.gap.width = LengthPercentage::fixed(4);
    line.align_items = AlignItems::Baseline;
    const NodeHandle line_node = b.add(body_node, line);
    const int groups = 1 + random.below(2);
    for (int g = 0; g < groups; g++) {
      Style group;
      group.max_size.width = Length::percent(1.0f);
      const NodeHandle group_node = b.add(line_node, group);
      const int spans = 1 + random.below(3);
      for (int s = 0; s < spans; s++) {
        Style span;
        span.flex_shrink = static_cast<float>(random.below(2));
        b.text(group_node, span);
      }
    }
  }
}

// display is Flex for the document and Grid for the grid variant, where every
// row of cards is a grid container with implicit tracks.
BuiltTree document_tree(std::size_t target, Display rows_display) {
  Builder b(static_cast<std::uint32_t>(target) * 2654435761u);
  Style root = column();
  root.size.width = Length::fixed(kWidth);
  root.padding = edges(16);
  const NodeHandle root_node = b.add({}, root);
  while (b.size() < target) {
    Style section = column();
    section.margin.bottom = Length::fixed(12);
    section.padding = edges(8);
    section.border = edges(1);
    const NodeHandle section_node = b.add(root_node, section);
    Style heading;
    heading.size.height = Length::fixed(28);
    heading.margin.bottom = Length::fixed(8);
    b.text(section_node, heading);
    const int rows = 1 + b.random().below(3);
    for (int r = 0; r < rows && b.size() < target; r++) {
      Style row;
      row.display = rows_display;
      row.flex_wrap = FlexWrap::Wrap;
      row.gap = {LengthPercentage::fixed(10), LengthPercentage::fixed(8)};
      row.justify_content = JustifyContent::SpaceBetween;
      const NodeHandle row_node = b.add(section_node, row);
      const int cards = 3 + b.random().below(6);
      for (int c = 0; c < cards && b.size() < target; c++) add_card(b, row_node);
    }
  }
  return b.finish();
}

void lay_out(BuiltTree& built) {
  static_cast<void>(built.tree.lay_out_subtree(
      built.root, {AvailableSpace::definite(kWidth), AvailableSpace::max_content()}, measure_text, nullptr));
}

void set_per_node(benchmark::State& state, std::size_t nodes) {
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["per_node"] = benchmark::Counter(
      static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Full layout from cold caches: every node dirty before each iteration.
void time_cold_layouts(benchmark::State& state, BuiltTree& built) {
  for (auto _ : state) {
    state.PauseTiming();
    for (NodeHandle node : built.nodes) built.tree.mark_dirty(node);
    state.ResumeTiming();
    lay_out(built);
  }
  set_per_node(state, built.nodes.size());
}

void full_layout(benchmark::State& state, Display rows_display) {
  BuiltTree built = document_tree(static_cast<std::size_t>(state.range(0)), rows_display);
  time_cold_layouts(state, built);
}
void BM_FlexLayout(benchmark::State& state) { full_layout(state, Display::Flex); }
void BM_GridLayout(benchmark::State& state) { full_layout(state, Display::Grid); }
BENCHMARK(BM_FlexLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One grid container holding every node as a text child: auto-placement,
// track sizing and alignment must stay linear in the number of children.
BuiltTree flat_grid_tree(std::size_t children) {
  Builder b(static_cast<std::uint32_t>(children) * 40503u);
  Style grid;
  grid.display = Display::Grid;
  grid.gap = {LengthPercentage::fixed(4), LengthPercentage::fixed(2)};
  grid.padding = edges(8);
  const NodeHandle root = b.add({}, grid);
  Style item;
  item.margin = {Length::fixed(1), Length::fixed(1), Length::fixed(0), Length::fixed(0)};
  while (b.size() <= children) b.text(root, item);
  return b.finish();
}
void BM_FlatGridLayout(benchmark::State& state) {
  BuiltTree built = flat_grid_tree(static_cast<std::size_t>(state.range(0)));
  time_cold_layouts(state, built);
}
BENCHMARK(BM_FlatGridLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A grid whose children are small grids of two text items each.
BuiltTree grid_of_grids_tree(std::size_t nodes) {
  Builder b(static_cast<std::uint32_t>(nodes) * 7919u);
  Style grid;
  grid.display = Display::Grid;
  grid.gap = {LengthPercentage::fixed(4), LengthPercentage::fixed(2)};
  const NodeHandle root = b.add({}, grid);
  while (b.size() < nodes) {
    const NodeHandle cell = b.add(root, grid);
    b.text(cell, Style{});
    b.text(cell, Style{});
  }
  return b.finish();
}
void BM_GridOfGridsLayout(benchmark::State& state) {
  BuiltTree built = grid_of_grids_tree(static_cast<std::size_t>(state.range(0)));
  time_cold_layouts(state, built);
}
BENCHMARK(BM_GridOfGridsLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Grids nested in grids, each with a text sibling: the cost of a level must
// not multiply with depth.
BuiltTree nested_grid_tree(std::size_t depth) {
  Builder b(static_cast<std::uint32_t>(depth) * 69069u);
  Style grid;
  grid.display = Display::Grid;
  grid.padding = edges(1);
  NodeHandle parent = b.add({}, grid);
  for (std::size_t level = 1; level < depth; ++level) {
    b.text(parent, Style{});
    parent = b.add(parent, grid);
  }
  b.text(parent, Style{});
  return b.finish();
}
void BM_NestedGridLayout(benchmark::State& state) {
  BuiltTree built = nested_grid_tree(static_cast<std::size_t>(state.range(0)));
  time_cold_layouts(state, built);
}
BENCHMARK(BM_NestedGridLayout)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// The rounding pass alone over a laid-out tree, every node to be rounded.
void BM_Rounding(benchmark::State& state) {
  BuiltTree built = document_tree(static_cast<std::size_t>(state.range(0)), Display::Flex);
  lay_out(built);
  NodeStore& store = EngineTreeInternals::store(built.tree);
  for (auto _ : state) {
    state.PauseTiming();
    for (NodeHandle node : built.nodes) forget_rounding(store[node.index]);
    state.ResumeTiming();
    round_subtree(store, built.root.index);
  }
  set_per_node(state, built.nodes.size());
}
BENCHMARK(BM_Rounding)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// lay_out_subtree on a tree in which nothing changed.
void BM_RelayoutUnchanged(benchmark::State& state) {
  BuiltTree built = document_tree(static_cast<std::size_t>(state.range(0)), Display::Flex);
  lay_out(built);
  for (auto _ : state) lay_out(built);
  state.counters["nodes"] = static_cast<double>(built.nodes.size());
}
BENCHMARK(BM_RelayoutUnchanged)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One text leaf changes its size, then lay_out_subtree.
void BM_RelayoutOneLeaf(benchmark::State& state) {
  BuiltTree built = document_tree(static_cast<std::size_t>(state.range(0)), Display::Flex);
  lay_out(built);
  const NodeHandle leaf = built.leaves[built.leaves.size() / 2];
  const TextDimensions text = *built.tree.text_dimensions(leaf);
  bool wider = false;
  for (auto _ : state) {
    wider = !wider;
    built.tree.set_text_dimensions(leaf, {text.width + (wider ? 17.25f : 0.0f), text.height});
    lay_out(built);
  }
  state.counters["nodes"] = static_cast<double>(built.nodes.size());
}
BENCHMARK(BM_RelayoutOneLeaf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A hit in the full-layout slot of one node's cache.
void BM_CacheHit(benchmark::State& state) {
  LayoutCache cache;
  LayoutInput input;
  input.known_dimensions = {std::optional<float>(300.0f), std::nullopt};
  input.parent_size = {std::optional<float>(1280.0f), std::nullopt};
  input.available_space = {AvailableSpace::definite(300.0f), AvailableSpace::max_content()};
  cache.store(input, LayoutOutput{{300.0f, 120.0f}, {300.0f, 120.0f}, 14.0f});
  for (auto _ : state) {
    benchmark::DoNotOptimize(&input);
    const LayoutOutput* hit = cache.find(input);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_CacheHit);

// Creating a styled node and appending it to a parent.
void BM_CreateNode(benchmark::State& state) {
  Style card = column();
  card.padding = edges(8);
  card.border = edges(1);
  card.flex_grow = 1;
  card.flex_basis = Length::fixed(200);
  const std::size_t batch = 10000;
  for (auto _ : state) {
    state.PauseTiming();
    EngineTree tree;
    const NodeHandle root = tree.create_node(Style{}).value();
    state.ResumeTiming();
    for (std::size_t i = 0; i < batch; i++) {
      const NodeHandle node = tree.create_node(card).value();
      if (!tree.insert_child_at(root, i, node)) std::abort();
    }
    state.PauseTiming();
    tree = EngineTree{};
    state.ResumeTiming();
  }
  set_per_node(state, batch);
}
BENCHMARK(BM_CreateNode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pavona::engine
