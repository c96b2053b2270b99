/*
 * Starts one thread per call, through _beginthreadex on Windows and pthreads elsewhere, and joins
 * it before returning. The function and its argument travel to thread_main in a Task on the
 * caller's stack, which stays valid because the caller is blocked until the thread ends.
 */
#include "engine/deep_stack.h"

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
  // The handle from _beginthreadex belongs to the caller; without this each call would leak one.
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
#else
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  // The size must be set before the thread is created. If the system refuses it, the short circuit
  // skips pthread_create and no thread exists to join.
  const bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                       pthread_create(&thread, &attributes, &thread_main, &work) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
#endif
}

}  // namespace pavona::engine
