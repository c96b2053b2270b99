// Buffers a formatting context reuses across the containers of one
// computation, so that laying out a container allocates nothing once they
// have grown: one level per nesting depth of such containers, as a
// container keeps its level while its items lay out their own children one
// level deeper.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace pavona::engine {

template <typename Level>
class ScratchLevels {
 public:
  // The level below the deepest one in use, made when first needed.
  Level& take() {
    if (depth_ == levels_.size()) grow();
    return *levels_[depth_++];
  }
  void give_back() { --depth_; }

 private:
  // Levels come in blocks, which never move, so that growing keeps the outer
  // levels in place and a deep nesting allocates once per block rather than
  // once per level; a block holds as many levels as there are (8 to 128).
  void grow() {
    const std::size_t count = std::clamp<std::size_t>(levels_.size(), 8, 128);
    // Default-initialised: each level's own initialisers, with no zeroing first.
    Level* block = blocks_.emplace_back(new Level[count]).get();
    if (levels_.size() + count > levels_.capacity()) levels_.reserve(2 * (levels_.size() + count));
    for (std::size_t i = 0; i < count; ++i) levels_.push_back(block + i);
  }

  std::vector<std::unique_ptr<Level[]>> blocks_;
  std::vector<Level*> levels_;
  std::size_t depth_ = 0;
};

// The level of the container being laid out, for as long as it is.
template <typename Level>
class ScratchLease {
 public:
  explicit ScratchLease(ScratchLevels<Level>& scratch) : scratch_(scratch), level_(scratch.take()) {}
  ~ScratchLease() { scratch_.give_back(); }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Level& level() { return level_; }

 private:
  ScratchLevels<Level>& scratch_;
  Level& level_;
};

}  // namespace pavona::engine
