// Buffers a formatting context reuses across the containers of one
// computation, so that laying out a container allocates nothing once they
// have grown: one level per nesting depth of such containers, as a
// container keeps its level while its items lay out their own children one
// level deeper.
#pragma once

#include <cstddef>
#include <deque>

namespace pavona::engine {

template <typename Level>
struct ScratchLevels {
  std::deque<Level> levels;  // a deque: growing keeps the outer levels in place
  std::size_t depth = 0;
};

// The level of the container being laid out, for as long as it is.
template <typename Level>
class ScratchLease {
 public:
  explicit ScratchLease(ScratchLevels<Level>& scratch) : scratch_(scratch), level_(take(scratch)) {}
  ~ScratchLease() { --scratch_.depth; }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Level& level() { return level_; }

 private:
  static Level& take(ScratchLevels<Level>& scratch) {
    if (scratch.depth == scratch.levels.size()) scratch.levels.emplace_back();
    return scratch.levels[scratch.depth++];
  }
  ScratchLevels<Level>& scratch_;
  Level& level_;
};

}  // namespace pavona::engine
