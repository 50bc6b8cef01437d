#pragma once
// Every allocation of the program is counted, so that a benchmark can report
// how many its timed loop made. Include it in one source of a benchmark
// program only: it replaces the program's global operator new and delete.
// (The replaced operators pair malloc with free, which the compiler cannot
// see through inlined standard containers.)
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
