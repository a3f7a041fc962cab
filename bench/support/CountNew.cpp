// Counts every operator new of the program.
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/CountAllocations.h"

namespace {
std::atomic<long> Count{0};
}

long benchsupport::Allocations() { return Count.load(); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  ++Count;
  // A request for zero bytes asks malloc for one, because malloc(0) may return null, and operator
  // new has to give a usable pointer or throw.
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
