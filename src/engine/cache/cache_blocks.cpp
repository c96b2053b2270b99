#include "engine/cache/cache_blocks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <new>

namespace pavona::engine {
namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
// Chunks start small, so that a small tree holds little, and double up to
// this size.
constexpr std::size_t kFirstChunkBytes = 4096;
constexpr std::size_t kLargestChunkBytes = 64 * 1024;

// Chunks of the largest size that dropped trees left, for the next trees of
// the process, up to kShelfChunks (16 MiB). Handed back to the heap, a tree's
// chunks lie side by side and the allocator gives them back to the system,
// whose fresh pages then fault in again for the next tree (a later
// 100,000-level chain: 17,723 page faults, 0 with the shelf). Trees of
// several threads share it; a spin lock is enough for a chunk's handover.
class ChunkShelf {
 public:
  std::byte* take() {
    Hold hold(busy_);
    return count_ == 0 ? nullptr : chunks_[--count_];
  }
  void free_all() {
    Hold hold(busy_);
    while (count_ > 0) ::operator delete(chunks_[--count_]);
  }
  bool keep(std::byte* chunk) {
    Hold hold(busy_);
    if (count_ == kShelfChunks) return false;
    chunks_[count_++] = chunk;
    return true;
  }

 private:
  static constexpr std::size_t kShelfChunks = 256;
  struct Hold {
    explicit Hold(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Hold() { flag_.clear(std::memory_order_release); }
    std::atomic_flag& flag_;
  };
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::size_t count_ = 0;
  std::array<std::byte*, kShelfChunks> chunks_{};
};

// Never destroyed: a tree that outlives the process's static objects (one
// an exit handler frees) still hands its chunks over.
ChunkShelf& shelf() {
  static ChunkShelf* const shelf = new ChunkShelf;
  return *shelf;
}

std::byte* new_chunk(std::size_t size) {
  if (size == kLargestChunkBytes) {
    if (std::byte* kept = shelf().take()) return kept;
  }
  return static_cast<std::byte*>(::operator new(size));
}

}  // namespace

CacheBlocks::CacheBlocks(std::size_t small_bytes, std::size_t large_bytes)
    : small_bytes_(rounded(small_bytes)), large_bytes_(rounded(large_bytes)) {}

void CacheBlocks::free_kept_chunks() { shelf().free_all(); }

CacheBlocks::~CacheBlocks() {
  for (const Chunk& chunk : chunks_) {
    if (chunk.size != kLargestChunkBytes || !shelf().keep(chunk.bytes)) ::operator delete(chunk.bytes);
  }
}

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
    chunks_.push_back({new_chunk(size), size});
    next_ = chunks_.back().bytes;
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
