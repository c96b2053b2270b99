// A node's ordered list of children.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

namespace pavona::engine {

// A slot index inside one store; 0 is never a node and means "none".
using NodeIndex = std::uint32_t;

// Sixteen bytes: most containers of a document have one or two children,
// which live inside the list itself; a longer list is a block of its own
// that grows by doubling. Taking out an entry moves the shorter side of the
// list: the entries before it move one place later and the list then starts
// one place further into its block (the block's first word counts the
// places so skipped), so taking children out from either end costs the same
// however long the list is.
class ChildList {
 public:
  ChildList() = default;
  ~ChildList() {
    if (on_heap()) delete[] block();
  }
  ChildList(ChildList&& other) noexcept { take(other); }
  ChildList& operator=(ChildList&& other) noexcept {
    if (this != &other) {
      if (on_heap()) delete[] block();
      take(other);
    }
    return *this;
  }
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  const NodeIndex* begin() const { return data(); }
  const NodeIndex* end() const { return data() + size_; }
  std::reverse_iterator<const NodeIndex*> rbegin() const { return std::reverse_iterator(end()); }
  std::reverse_iterator<const NodeIndex*> rend() const { return std::reverse_iterator(begin()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  NodeIndex operator[](std::size_t index) const { return data()[index]; }
  operator std::span<const NodeIndex>() const { return {data(), size_}; }

  // Inserts child before position index (at most size()).
  void insert(std::size_t index, NodeIndex child) {
    if (size_ == capacity_) grow();
    NodeIndex* const items = data();
    std::memmove(items + index + 1, items + index, (size_ - index) * sizeof(NodeIndex));
    items[index] = child;
    ++size_;
  }
  // The entry of a child that is in the list. Looks from both ends at once,
  // so that taking out the last child, or the first, costs the same however
  // long the list is: a caller that removes children walking backwards (or
  // forwards) finds each at once.
  const NodeIndex* find(NodeIndex child) const {
    const NodeIndex* front = begin();
    const NodeIndex* back = end();
    while (front != back) {
      if (*--back == child) return back;
      if (front == back) break;
      if (*front == child) return front;
      ++front;
    }
    return end();
  }
  // Takes out the entry at position.
  void erase(const NodeIndex* position) {
    NodeIndex* const items = data();
    const std::size_t index = static_cast<std::size_t>(position - items);
    if (on_heap() && index < size_ / 2 && capacity_ - 1 > kInline) {
      std::memmove(items + 1, items, index * sizeof(NodeIndex));
      const NodeIndex skipped = heap_[-1] + 1;
      ++heap_;
      heap_[-1] = skipped;
      --capacity_;
    } else {
      std::memmove(items + index, items + index + 1, (size_ - index - 1) * sizeof(NodeIndex));
    }
    --size_;
  }

  // The bytes of the list's own block, when it has one.
  std::size_t heap_bytes() const { return on_heap() ? (1 + heap_[-1] + capacity_) * sizeof(NodeIndex) : 0; }

 private:
  static constexpr std::uint32_t kInline = 2;

  bool on_heap() const { return capacity_ > kInline; }
  // The start of the heap block: the word that counts the skipped places,
  // then those places, then the list.
  NodeIndex* block() const { return heap_ - 1 - heap_[-1]; }
  NodeIndex* data() { return on_heap() ? heap_ : inline_; }
  const NodeIndex* data() const { return on_heap() ? heap_ : inline_; }
  void grow() {
    // A list holds fewer children than the store has 32-bit indices, so the
    // largest capacity is enough for any.
    const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(2 * std::uint64_t{size_}, UINT32_MAX - 1));
    auto* const fresh = new NodeIndex[1 + capacity];
    fresh[0] = 0;
    std::memcpy(fresh + 1, data(), size_ * sizeof(NodeIndex));
    if (on_heap()) delete[] block();
    heap_ = fresh + 1;
    capacity_ = capacity;
  }
  void take(ChildList& other) {
    if (other.on_heap()) {
      heap_ = other.heap_;
    } else {
      for (std::uint32_t i = 0; i < other.size_; ++i) inline_[i] = other.inline_[i];
    }
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = kInline;
  }

  union {
    NodeIndex* heap_;
    NodeIndex inline_[kInline];
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
};

}  // namespace pavona::engine
