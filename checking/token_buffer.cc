#include "checking/token_buffer.h"

#include <algorithm>

#include "kernels/bytes.h"

namespace {

// The buffer never starts smaller than this, so that the short tokens that
// need normalising (most of them) never make it grow.
constexpr std::size_t kFirstCapacity = 256;

}  // namespace

// Exactly `needed`, not a multiple: realloc() of a large block remaps its
// pages instead of copying them, so a long token that grows piece by piece
// never needs its old and new blocks side by side.
bool token_buffer::grow(std::size_t needed) {
  void* grown = std::realloc(bytes_.get(), needed);
  if (grown == nullptr) return false;
  (void)bytes_.release();
  bytes_.reset(static_cast<unsigned char*>(grown));
  capacity_ = needed;
  return true;
}

// Memory never grows with the length of a token: past `limit` bytes (more
// than any run of the word list without whitespace holds) nothing more is
// stored, and the buffer grows to exactly what the token needs so far.
bool token_buffer::append(const unsigned char* from, const unsigned char* to,
                          std::size_t limit) {
  if (size_ == limit) return true;
  const std::size_t needed = std::min(size_ + static_cast<std::size_t>(to - from), limit);
  if (needed > capacity_ &&
      !grow(std::max(needed, std::min(kFirstCapacity, limit))))
    return false;
  size_ += normalise_token(from, to, bytes_.get() + size_, limit - size_);
  return true;
}
