#include "diagrams/compute/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace quorlan {

void prefer_huge_pages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  auto begin = reinterpret_cast<std::uintptr_t>(data);
  std::uintptr_t end = begin + bytes;
  begin = (begin + huge_page - 1) & ~(huge_page - 1);
  end &= ~(huge_page - 1);
  if (data == nullptr || end <= begin) return;
  // A failure (no such advice on this system) leaves the pages as they were.
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace quorlan
