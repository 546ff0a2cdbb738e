/*
 * Maps private anonymous pages, which read as zeros until written; unmapping takes the byte count
 * given at mapping.
 */
#include "diagrams/compute/zeroed_block.h"

#include <sys/mman.h>

#include <new>

namespace quorlan {

void* map_zeroed(std::size_t bytes) {
  void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  return data;
}

void unmap_zeroed(void* data, std::size_t bytes) { ::munmap(data, bytes); }

}  // namespace quorlan
