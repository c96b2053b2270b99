// Where a tree's layout caches keep their answers: blocks of two sizes cut
// from large chunks, and handed back to a free list of their size when a
// node drops its cache. A first layout allocates one block per container;
// taking it from a chunk costs a few instructions where the heap costs a
// few hundred, and the blocks of one computation lie side by side.
#pragma once

#include <cstddef>
#include <vector>

namespace pavona::engine {

class CacheBlocks {
 public:
  // The two block sizes (LayoutCache's small and grown blocks), in bytes.
  CacheBlocks(std::size_t small_bytes, std::size_t large_bytes);
  ~CacheBlocks();
  CacheBlocks(const CacheBlocks&) = delete;
  CacheBlocks& operator=(const CacheBlocks&) = delete;

  // A block of one of the two sizes, aligned for any scalar.
  void* take(std::size_t bytes);
  // A block that take(bytes) gave.
  void give_back(void* block, std::size_t bytes);

  // Everything the chunks hold, blocks in use and free.
  std::size_t chunk_bytes() const { return chunk_bytes_; }

  // Chunks of dropped trees wait for the next trees of the process (up to
  // 16 MiB, cache_blocks.cpp); this hands them back to the heap.
  static void free_kept_chunks();

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t rounded(std::size_t bytes) const;
  FreeBlock*& free_list(std::size_t bytes) { return bytes == small_bytes_ ? free_small_ : free_large_; }

  std::size_t small_bytes_;
  std::size_t large_bytes_;
  FreeBlock* free_small_ = nullptr;
  FreeBlock* free_large_ = nullptr;
  struct Chunk {
    std::byte* bytes;
    std::size_t size;
  };
  std::vector<Chunk> chunks_;
  std::byte* next_ = nullptr;  // the unused rest of the newest chunk
  std::size_t left_ = 0;
  std::size_t chunk_bytes_ = 0;
};

}  // namespace pavona::engine
