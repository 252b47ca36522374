#include "dictionary/list_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kFirstCapacity = std::size_t{64} << 10;

}  // namespace

list_text::~list_text() { std::free(bytes_); }

list_text::list_text(list_text&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

list_text& list_text::operator=(list_text&& other) noexcept {
  if (this != &other) {
    std::free(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

// std::realloc of a large block moves its pages rather than their bytes
// (mremap on Linux), so that growing never holds the old and new blocks
// side by side; where it copies, the quarter's step still bounds the copies
// to a few times the text in all.
bool list_text::grow_to(std::size_t capacity) {
  void* grown = std::realloc(bytes_, capacity);
  if (grown == nullptr) return false;
  bytes_ = static_cast<char*>(grown);
  capacity_ = capacity;
  return true;
}

bool list_text::reserve(std::size_t wanted) { return wanted <= capacity_ || grow_to(wanted); }

bool list_text::append(const char* bytes, std::size_t size) {
  if (size == 0) return true;
  if (size > capacity_ - size_) {
    if (size > static_cast<std::size_t>(-1) - size_) return false;
    const std::size_t needed = size_ + size;
    std::size_t capacity = capacity_ + std::min(capacity_ / 4, static_cast<std::size_t>(-1) - capacity_);
    if (capacity < needed) capacity = needed;
    if (capacity < kFirstCapacity) capacity = kFirstCapacity;
    // Short of the quarter, exactly what is needed may still be there.
    if (!grow_to(capacity) && !grow_to(needed)) return false;
  }
  std::memcpy(bytes_ + size_, bytes, size);
  size_ += size;
  return true;
}

void list_text::shrink_to(std::size_t size) {
  if (size < size_) size_ = size;
  if (size_ == capacity_) return;
  if (size_ == 0) {
    std::free(bytes_);
    bytes_ = nullptr;
    capacity_ = 0;
    return;
  }
  // A block that cannot shrink stays as it is.
  grow_to(size_);
}
