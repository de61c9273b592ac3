/* Counts a process's allocations (malloc, calloc, realloc; new goes through
   malloc). Linked into a benchmark, or preloaded into a server it starts
   (LD_PRELOAD): with LOOMSTEAD_ALLOC_COUNT naming a file of at least eight
   bytes, the count is kept in that file's first eight bytes, mapped shared,
   so the benchmark reads the other process's count as it goes. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

static _Atomic int64_t local_count;
static _Atomic int64_t* count = &local_count;

__attribute__((constructor)) static void share_count(void) {
  const char* file = getenv("LOOMSTEAD_ALLOC_COUNT");
  if (!file) return;
  int fd = open(file, O_RDWR);
  if (fd < 0) return;
  void* page = mmap(NULL, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (page != MAP_FAILED) count = (_Atomic int64_t*)page;
}

int64_t loomstead_allocations(void) { return atomic_load_explicit(count, memory_order_relaxed); }

void* malloc(size_t n) {
  atomic_fetch_add_explicit(count, 1, memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  atomic_fetch_add_explicit(count, 1, memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  atomic_fetch_add_explicit(count, 1, memory_order_relaxed);
  return __libc_realloc(p, n);
}
