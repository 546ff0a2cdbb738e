// A table from 32-bit ids (elements, grids) to small values, kept in one
// block with open addressing: the reading of a large summary looks ids up
// a few times per line, and node-based maps of 100,000 ids cost more to
// fill, copy and free than the reading itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlan {

template <class Value>
class id_table {
 public:
  struct slot {
    std::int32_t id = 0;
    bool used = false;
    Value value{};
  };

  // The value of `id`, made Value{} when the table did not hold it.
  Value& operator[](std::int32_t id) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    slot& found = slots_[find(id)];
    if (!found.used) {
      found = {id, true, Value{}};
      ++size_;
    }
    return found.value;
  }
  // The value of `id`, or null.
  const Value* get(std::int32_t id) const {
    if (slots_.empty()) return nullptr;
    const slot& found = slots_[find(id)];
    return found.used ? &found.value : nullptr;
  }
  std::size_t size() const { return size_; }
  // Room for `ids` ids in all, so that filling the table does not grow it.
  void reserve(std::size_t ids) {
    std::size_t wanted = 16;
    while (wanted < (ids + 1) * 2) wanted *= 2;
    if (wanted > slots_.size()) rehash(wanted);
  }
  // Every slot, the unused ones included, for a walk over the used ones.
  std::vector<slot>& slots() { return slots_; }

 private:
  std::size_t find(std::int32_t id) const {
    std::size_t mask = slots_.size() - 1;
    // Runs of eight ids that follow one another (as the rows of a model
    // do) keep to neighbouring slots, which the cache likes; the runs are
    // spread by Fibonacci hashing, so that no long clusters form.
    auto bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(id));
    std::uint64_t run = ((bits >> 3) * 0x9e3779b97f4a7c15ull) >> 29;
    std::size_t at = static_cast<std::size_t>((run & ~std::uint64_t{7}) | (bits & 7)) & mask;
    while (slots_[at].used && slots_[at].id != id) at = (at + 1) & mask;
    return at;
  }

  void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }

  void rehash(std::size_t slots) {
    std::vector<slot> old = std::move(slots_);
    slots_.assign(slots, slot{});
    for (const slot& each : old) {
      if (each.used) slots_[find(each.id)] = each;
    }
  }

  std::vector<slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace quorlan
