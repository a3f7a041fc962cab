// Counts every allocation, zlib's included: malloc, calloc and realloc are
// replaced for the whole program (glibc lets a program replace them) and
// forward to glibc's own; operator new goes through malloc.
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/CountAllocations.h"

namespace {
std::atomic<long> Count{0};
}

long benchsupport::Allocations() { return Count.load(); }

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);

void *malloc(size_t size) {
  ++Count;
  return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
  ++Count;
  return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size) {
  ++Count;
  return __libc_realloc(p, size);
}
void free(void *p) { __libc_free(p); }
}

// The replaced pair below forwards to malloc; GCC cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
