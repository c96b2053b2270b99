#include "engine/runtime/deep_stack.h"

// Threads and mapped stacks; WebAssembly has neither (deep_stack_wasm.cpp).
#if !defined(__wasm__)

#include <cstdint>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pavona::engine {
namespace {

struct Task {
  void (*run)(void*);
  void* data;
};

#if defined(_WIN32)
unsigned __stdcall thread_main(void* task) {
  const Task& work = *static_cast<const Task*>(task);
  work.run(work.data);
  return 0;
}
#else
void* thread_main(void* task) {
  const Task& work = *static_cast<const Task*>(task);
  work.run(work.data);
  return nullptr;
}

#if defined(MAP_STACK)
constexpr int kStackFlag = MAP_STACK;
#else
constexpr int kStackFlag = 0;
#endif
#if defined(MAP_NORESERVE)
constexpr int kNoReserveFlag = MAP_NORESERVE;
#else
constexpr int kNoReserveFlag = 0;
#endif

std::size_t page_size() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

// The stack of a deep layout (ARCHITECTURE.md, "Deep trees") is touched at
// about 700 bytes per level: on a new stack a
// 100,000-level chain faults in some 17,000 pages, each zeroed by the system.
// Each thread therefore keeps the stack of its last deep layout for the next
// one, which finds the pages in place. Between layouts they are handed back
// to the system lazily (MADV_FREE: memory pressure reclaims them, otherwise
// they stay); the mapping goes when the thread that keeps it ends.
class KeptStack {
 public:
  KeptStack() = default;
  ~KeptStack() { unmap(); }
  KeptStack(const KeptStack&) = delete;
  KeptStack& operator=(const KeptStack&) = delete;

  // The stack's lowest address, for at least stack_bytes; null when no such
  // mapping can be made. Its thread waits while the stack is in use, so one
  // layout at a time uses it.
  void* acquire(std::size_t stack_bytes) {
    if (stack_bytes > size_ && !map(stack_bytes)) return nullptr;
    return bottom();
  }
  std::size_t size() const { return size_; }

  void give_back() {
#if defined(MADV_FREE)
    if (madvise(bottom(), size_, MADV_FREE) == 0) return;
#endif
    madvise(bottom(), size_, MADV_DONTNEED);  // kernels without lazy freeing
  }

 private:
  // The stack above a guard page; pages are committed as it grows into them.
  bool map(std::size_t stack_bytes) {
    unmap();
    const std::size_t page = page_size();
    const std::size_t size = (stack_bytes + page - 1) / page * page;
    void* memory = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | kStackFlag | kNoReserveFlag, -1, 0);
    if (memory == MAP_FAILED) return false;
    if (mprotect(memory, page, PROT_NONE) != 0) {
      munmap(memory, size + page);
      return false;
    }
    memory_ = static_cast<char*>(memory);
    size_ = size;
    return true;
  }
  void unmap() {
    if (memory_ != nullptr) munmap(memory_, size_ + page_size());
    memory_ = nullptr;
    size_ = 0;
  }
  void* bottom() const { return memory_ + page_size(); }

  char* memory_ = nullptr;
  std::size_t size_ = 0;
};

bool start_and_join(pthread_attr_t& attributes, Task& work) {
  pthread_t thread;
  if (pthread_create(&thread, &attributes, &thread_main, &work) != 0) return false;
  pthread_join(thread, nullptr);
  return true;
}
#endif

}  // namespace

bool run_with_stack(std::size_t stack_bytes, void (*task)(void*), void* data) {
  Task work{task, data};
#if defined(_WIN32)
  // The size is reserved address space; pages are committed as the stack grows.
  const std::uintptr_t thread = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), &thread_main, &work,
                                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) return false;
  WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
#else
  thread_local KeptStack kept;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool started = false;
  if (void* bottom = kept.acquire(stack_bytes)) {
    started = pthread_attr_setstack(&attributes, bottom, kept.size()) == 0 && start_and_join(attributes, work);
    kept.give_back();
  } else {
    // A stack of the thread library's own.
    started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 && start_and_join(attributes, work);
  }
  pthread_attr_destroy(&attributes);
  return started;
#endif
}

}  // namespace pavona::engine

#endif  // !defined(__wasm__)
