// The Pavona CSS box-layout engine: a tree of nodes with CSS styles, laid out
// by CSS Flexible Box Layout Level 1, CSS Grid Layout Level 1 (implicit
// tracks only) and display none. A plain C++ library: no Node dependency.
//
// ENGINE RULE: insets are always auto, no scrollbar gutter is reserved,
// grid containers have no explicit tracks, every box is border-box sized.
//
// Markers in the engine's source: "ENGINE RULE:" a fixed rule of this
// engine; "AS CHROMIUM:" where the layout follows Chromium's rendering
// (which the test fixtures come from) rather than the letter of a CSS
// standard; "DEVIATION:" a deliberate difference from Chromium, listed in
// tools/fixtures/deviations.js.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "pavona_layout/result.h"

namespace pavona::engine {

// The engine's handle of a node: a slot of the node store and the generation
// of that slot. Slots count from 1; live nodes have odd generations. (The
// JavaScript side names nodes by node ids of its own, which map to handles.)
struct NodeHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr std::uint64_t to_u64() const { return (static_cast<std::uint64_t>(generation) << 32) | index; }
  friend constexpr bool operator==(NodeHandle, NodeHandle) = default;
};

template <typename T>
struct Size {
  T width;
  T height;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

template <typename T>
struct Edges {
  T left;
  T right;
  T top;
  T bottom;
  friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

// ---------------------------------------------------------------------------
// Styles: plain values, no strings, no allocation.

enum class Display : std::uint8_t { Flex, Grid, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class Overflow : std::uint8_t { Visible, Clip, Hidden, Scroll };
enum class FlexDirection : std::uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap, WrapReverse };
enum class AlignItems : std::uint8_t { Start, End, FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class AlignContent : std::uint8_t {
  Start,
  End,
  FlexStart,
  FlexEnd,
  Center,
  Stretch,
  SpaceBetween,
  SpaceEvenly,
  SpaceAround
};
// The same keywords along the main (flex) or inline (grid) axis.
enum class JustifyContent : std::uint8_t {
  Start,
  End,
  FlexStart,
  FlexEnd,
  Center,
  Stretch,
  SpaceBetween,
  SpaceEvenly,
  SpaceAround
};

// A length that may also be a percentage (a fraction: 0.5 is 50%) or auto.
struct Length {
  enum class Kind : std::uint8_t { Fixed, Percent, Auto };
  Kind kind = Kind::Auto;
  float value = 0.0f;

  static constexpr Length fixed(float v) { return {Kind::Fixed, v}; }
  static constexpr Length percent(float fraction) { return {Kind::Percent, fraction}; }
  static constexpr Length auto_() { return {Kind::Auto, 0.0f}; }
  constexpr bool is_auto() const { return kind == Kind::Auto; }
  friend constexpr bool operator==(const Length&, const Length&) = default;
};

// A fixed length or a percentage; never auto.
struct LengthPercentage {
  enum class Kind : std::uint8_t { Fixed, Percent };
  Kind kind = Kind::Fixed;
  float value = 0.0f;

  static constexpr LengthPercentage fixed(float v) { return {Kind::Fixed, v}; }
  static constexpr LengthPercentage percent(float fraction) { return {Kind::Percent, fraction}; }
  friend constexpr bool operator==(const LengthPercentage&, const LengthPercentage&) = default;
};

struct Style {
  Display display = Display::Flex;
  Position position = Position::Relative;
  Overflow overflow_x = Overflow::Visible;
  Overflow overflow_y = Overflow::Visible;

  Size<Length> size{Length::auto_(), Length::auto_()};
  Size<Length> min_size{Length::auto_(), Length::auto_()};
  Size<Length> max_size{Length::auto_(), Length::auto_()};  // auto means none

  FlexDirection flex_direction = FlexDirection::Row;
  FlexWrap flex_wrap = FlexWrap::NoWrap;
  float flex_grow = 0.0f;
  float flex_shrink = 1.0f;
  Length flex_basis = Length::auto_();

  // Empty means the CSS initial value (normal / auto), resolved per container.
  std::optional<AlignItems> align_items;
  std::optional<AlignItems> align_self;
  std::optional<AlignContent> align_content;
  std::optional<JustifyContent> justify_content;

  Edges<Length> margin{Length::fixed(0), Length::fixed(0), Length::fixed(0), Length::fixed(0)};
  Edges<LengthPercentage> padding{};
  Edges<LengthPercentage> border{};
  Size<LengthPercentage> gap{};  // width: between columns, height: between rows

  friend bool operator==(const Style&, const Style&) = default;
};

// ---------------------------------------------------------------------------
// Layout results.

struct Layout {
  std::uint32_t order = 0;
  float x = 0.0f;  // border box offset from the parent's border box
  float y = 0.0f;
  float width = 0.0f;  // border box
  float height = 0.0f;
  float content_width = 0.0f;
  float content_height = 0.0f;
  Edges<float> border{};
  Edges<float> padding{};
  Edges<float> margin{};
  friend bool operator==(const Layout&, const Layout&) = default;
};

// Available space in one axis: a definite size, or a min-/max-content constraint.
struct AvailableSpace {
  enum class Kind : std::uint8_t { Definite, MinContent, MaxContent };
  Kind kind = Kind::MaxContent;
  float value = 0.0f;

  static constexpr AvailableSpace definite(float v) { return {Kind::Definite, v}; }
  static constexpr AvailableSpace min_content() { return {Kind::MinContent, 0.0f}; }
  static constexpr AvailableSpace max_content() { return {Kind::MaxContent, 0.0f}; }
  constexpr bool is_definite() const { return kind == Kind::Definite; }
  friend constexpr bool operator==(const AvailableSpace&, const AvailableSpace&) = default;
};

// A leaf's measured content size (for text: the size JavaScript measured).
struct TextDimensions {
  float width = 0.0f;
  float height = 0.0f;
};

// What the leaf measure callback is handed.
struct MeasureInput {
  Size<std::optional<float>> known_dimensions;  // content-box sizes already fixed
  Size<AvailableSpace> available_space;
  NodeHandle node;
  const TextDimensions* text;  // null when the node has none
  const Style* style;
};

// Returns a leaf's content-box size. Must not touch the tree.
using MeasureFunction = Size<float> (*)(void* user_data, const MeasureInput& input);

// The measure of leaves whose content size is their text dimensions (0 x 0
// without them), whatever the space and the sizes already fixed. The engine
// recognises it: a leaf measured so answers every question from its text
// and its style alone, which lets a layout ask its leaves fewer questions.
Size<float> measure_text_dimensions(void* user_data, const MeasureInput& input);

// ---------------------------------------------------------------------------
// Errors: a small closed set.

struct EngineError {
  enum class Kind : std::uint8_t {
    ChildIndexOutOfBounds,
    InvalidChildNode,
    TreeTooDeep,  // lay_out_subtree: more levels than kMaxLayoutDepth
  };
  Kind kind;
  NodeHandle node;  // the parent for ChildIndexOutOfBounds, the root for TreeTooDeep
  std::size_t child_index = 0;
  std::size_t child_count = 0;
  std::size_t depth = 0;  // TreeTooDeep: the levels of the subtree
};

// "ChildIndexOutOfBounds { parent: NodeId(4294967297), child_index: 2, child_count: 0 }", ...
std::string render(const EngineError& error);

// The most levels (the root is level 1; a hidden node counts, nothing below
// it does) that lay_out_subtree lays out: it bounds the stack of a deep
// layout (ARCHITECTURE.md, "Deep trees"). 250,000 levels ask for just under
// 1 GiB of address space (4 KiB a level and 1 MiB), which a 64-bit process
// reserves without committing it. WebAssembly has no threads: there every
// layout runs on the caller's stack, which JavaScript shares
// (src/engine/runtime/deep_stack_wasm.cpp), and the limit is what a main
// thread's stack holds with room to spare.
#if defined(__wasm__)
inline constexpr std::size_t kMaxLayoutDepth = 1000;
#else
inline constexpr std::size_t kMaxLayoutDepth = 250000;
#endif

// ---------------------------------------------------------------------------
// The tree.

class NodeStore;

// What the computations of a tree did, counted in builds with
// PAVONA_LAYOUT_COUNTERS only (the benchmark's).
struct LayoutCounts {
  std::uint64_t layouts = 0;    // a node's size or layout asked, answered from its cache or not
  std::uint64_t flex_runs = 0;  // the flex algorithm run over a container's items (a layout or its intrinsic widths)
};
#if defined(PAVONA_LAYOUT_COUNTERS)
inline constexpr bool kCountLayouts = true;
#else
inline constexpr bool kCountLayouts = false;
#endif

class EngineTree {
 public:
  explicit EngineTree(std::size_t capacity = 16);
  ~EngineTree();
  EngineTree(EngineTree&&) noexcept;
  EngineTree& operator=(EngineTree&&) noexcept;
  EngineTree(const EngineTree&) = delete;
  EngineTree& operator=(const EngineTree&) = delete;

  // A new root node with no children and no text dimensions.
  Result<NodeHandle, EngineError> create_node(const Style& style);
  bool contains(NodeHandle node) const;
  std::size_t node_count() const;
  // The bytes of native memory the tree holds: its nodes, their distinct
  // styles, their child lists, and a cache for every node with children, as
  // a laid-out container has one (one never laid out holds less).
  std::size_t allocated_bytes() const;

  // Every accessor and edit below takes live nodes only (check with contains).
  // Nodes of identical styles share one copy: the reference holds until the
  // node's style is set again or the node is removed.
  const Style& style(NodeHandle node) const;
  // Replaces the whole style and marks the node dirty.
  void set_style(NodeHandle node, const Style& style);

  // Inserts child at index of parent's child list. A child that has a parent
  // is moved, as DOM insertion moves it: taken out of its old list first (that
  // parent is marked dirty), so when it is already in this list the largest
  // valid index is child_count - 1. Refuses to make a cycle. Nothing changes
  // on failure. Marks the parent dirty.
  Result<void, EngineError> insert_child_at(NodeHandle parent, std::size_t index, NodeHandle child);
  // Takes child out of parent's list (InvalidChildNode if it is not there);
  // marks the parent dirty.
  Result<void, EngineError> remove_child(NodeHandle parent, NodeHandle child);
  // Detaches the node from its parent (marked dirty), makes its children
  // roots and frees its slot.
  void remove_node(NodeHandle node);

  std::size_t child_count(NodeHandle node) const;
  NodeHandle child_at(NodeHandle node, std::size_t index) const;
  std::optional<NodeHandle> parent(NodeHandle node) const;

  // Stores a leaf's measured size and marks the node dirty.
  void set_text_dimensions(NodeHandle node, TextDimensions text);
  const TextDimensions* text_dimensions(NodeHandle node) const;

  // Discards the cached results of the node and of every ancestor.
  void mark_dirty(NodeHandle node);

  // Lays out the subtree of root as CSS lays out an inline-level flex or grid
  // container inside a containing block of the available width and (when
  // definite) height, then rounds every box of the subtree to whole numbers.
  // A subtree deeper than kMaxLayoutDepth fails with TreeTooDeep and nothing
  // changes. The measure callback may run on another thread while the
  // calling thread waits for it.
  Result<void, EngineError> lay_out_subtree(NodeHandle root, Size<AvailableSpace> available_space,
                                            MeasureFunction measure, void* measure_data);
  // The rounded result of the last computation that covered the node.
  Layout rounded_layout(NodeHandle node) const;
  // The fractional result of that computation.
  const Layout& unrounded_layout(NodeHandle node) const;
  // The work of every computation so far; zero unless the engine was built
  // with PAVONA_LAYOUT_COUNTERS.
  const LayoutCounts& layout_counts() const;

 private:
  // The store, for the engine's tests and benchmarks (engine/store/tree_internals.h).
  friend struct EngineTreeInternals;

  // lay_out_subtree's work: lays the subtree out and rounds it, on
  // whatever stack the caller runs it.
  void lay_out_on_current_stack(NodeHandle root, Size<AvailableSpace> available_space, MeasureFunction measure,
                                void* measure_data);
  // Whether the root's cached full layout answers this computation, so that
  // it lays out nothing below the root (and needs no stack for depth).
  bool root_layout_is_cached(NodeHandle root, Size<AvailableSpace> available_space) const;

  std::unique_ptr<NodeStore> store_;
};

}  // namespace pavona::engine
