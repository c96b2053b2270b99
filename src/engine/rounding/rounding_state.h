// What rounding remembers of each node between computations, so that a
// relayout rounds again only the boxes it may have changed. Only the
// functions of engine/rounding/ write it (through RoundingWriter); everyone
// else reads it, or says what changed with forget_rounding and
// note_unrounded_change (engine/rounding/rounding.h).
#pragma once

namespace pavona::engine {

// Bounds of every absolute position that rounding a subtree added up, as
// offsets from the node's edges where rounding placed it.
struct RoundingExtent {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

// Every node of this subtree still lies where rounding last placed it: its
// final layout (rounded_layout) is what rounding makes of its current
// unrounded layout at its RoundingPlace, and rounding it again with this
// node there would give the same numbers. Whatever may change another part
// of an unrounded layout than this node's location, margins and order (which
// round on their own), or a child list, clears it.
class RoundedMark {
 public:
  bool holds() const { return holds_; }
  // The node's RoundingPlace has the extent of its subtree as rounding last
  // left it. Rounding measures it when a later pass would move the subtree
  // (most trees are laid out once and never need it).
  bool extent_measured() const { return extent_measured_; }

 private:
  friend struct RoundingWriter;
  bool holds_ = false;
  bool extent_measured_ = false;
};

// Where rounding last placed a node: the absolute unrounded position of its
// border box, and the extent of its subtree around it.
class RoundingPlace {
 public:
  float left() const { return left_; }
  float top() const { return top_; }
  const RoundingExtent& extent() const { return extent_; }

 private:
  friend struct RoundingWriter;
  float left_ = 0.0f;
  float top_ = 0.0f;
  RoundingExtent extent_;
};

}  // namespace pavona::engine
