// A fixed block of values that reads as zeros until written, whose memory
// the system gives page by page where it is first written. A large table
// filled from several threads then takes its page faults on those threads,
// side by side, rather than all on the one that made it; and a part that
// nothing writes takes no memory.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace quorlan {

// Zeroed memory of `bytes` bytes straight from the system; throws
// std::bad_alloc when there is none.
void* map_zeroed(std::size_t bytes);
void unmap_zeroed(void* data, std::size_t bytes);

template <class Value>
class zeroed_block {
  static_assert(std::is_trivially_copyable_v<Value>, "its values begin as zero bytes");

 public:
  zeroed_block() = default;
  explicit zeroed_block(std::size_t count)
      : data_(count == 0 ? nullptr : static_cast<Value*>(map_zeroed(count * sizeof(Value)))),
        size_(count) {}
  zeroed_block(zeroed_block&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  zeroed_block& operator=(zeroed_block&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  zeroed_block(const zeroed_block&) = delete;
  zeroed_block& operator=(const zeroed_block&) = delete;
  ~zeroed_block() {
    if (data_ != nullptr) unmap_zeroed(data_, size_ * sizeof(Value));
  }

  std::size_t size() const { return size_; }
  Value* data() { return data_; }
  const Value* data() const { return data_; }
  Value& operator[](std::size_t i) { return data_[i]; }
  const Value& operator[](std::size_t i) const { return data_[i]; }

 private:
  Value* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quorlan
