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
// that grows by doubling.
class ChildList {
 public:
  ChildList() = default;
  ~ChildList() {
    if (on_heap()) delete[] heap_;
  }
  ChildList(ChildList&& other) noexcept { take(other); }
  ChildList& operator=(ChildList&& other) noexcept {
    if (this != &other) {
      if (on_heap()) delete[] heap_;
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
    std::memmove(items + index, items + index + 1, (size_ - index - 1) * sizeof(NodeIndex));
    --size_;
  }

  // The bytes of the list's own block, when it has one.
  std::size_t heap_bytes() const { return on_heap() ? capacity_ * sizeof(NodeIndex) : 0; }

 private:
  static constexpr std::uint32_t kInline = 2;

  bool on_heap() const { return capacity_ > kInline; }
  NodeIndex* data() { return on_heap() ? heap_ : inline_; }
  const NodeIndex* data() const { return on_heap() ? heap_ : inline_; }
  void grow() {
    // A list holds fewer children than the store has 32-bit indices, so the
    // largest capacity is enough for any.
    const auto capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(2 * std::uint64_t{capacity_}, UINT32_MAX));
    auto* const items = new NodeIndex[capacity];
    std::memcpy(items, data(), size_ * sizeof(NodeIndex));
    if (on_heap()) delete[] heap_;
    heap_ = items;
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
