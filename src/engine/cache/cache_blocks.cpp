#include "engine/cache/cache_blocks.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace pavona::engine {
namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
// Chunks start small, so that a small tree holds little, and double up to
// this size.
constexpr std::size_t kFirstChunkBytes = 4096;
constexpr std::size_t kLargestChunkBytes = 256 * 1024;

}  // namespace

CacheBlocks::CacheBlocks(std::size_t small_bytes, std::size_t large_bytes)
    : small_bytes_(rounded(small_bytes)), large_bytes_(rounded(large_bytes)) {}

std::size_t CacheBlocks::rounded(std::size_t bytes) const {
  return std::max((bytes + kAlignment - 1) / kAlignment * kAlignment, sizeof(FreeBlock));
}

void* CacheBlocks::take(std::size_t bytes) {
  bytes = rounded(bytes);
  FreeBlock*& list = free_list(bytes);
  if (list != nullptr) {
    FreeBlock* block = list;
    list = block->next;
    return block;
  }
  if (left_ < bytes) {
    const std::size_t size =
        std::max(bytes, std::min(kLargestChunkBytes, chunks_.empty() ? kFirstChunkBytes : 2 * chunk_bytes_));
    // The rest of the old chunk is too small for this block; it is kept for
    // no other, which costs less than a block.
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    next_ = chunks_.back().get();
    left_ = size;
    chunk_bytes_ += size;
  }
  void* block = next_;
  next_ += bytes;
  left_ -= bytes;
  return block;
}

void CacheBlocks::give_back(void* block, std::size_t bytes) {
  bytes = rounded(bytes);
  FreeBlock*& list = free_list(bytes);
  list = new (block) FreeBlock{list};
}

}  // namespace pavona::engine
