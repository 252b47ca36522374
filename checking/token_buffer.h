// The lookup form of the token being read, where it cannot be looked up in
// place: a token that runs on from one piece of the document into the next,
// or one that needs normalising.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

// Grows `bytes` of `capacity` bytes to `needed`, keeping its contents; false,
// with the buffer as it was, when memory has run out. Exactly `needed`, not a
// multiple: realloc() of a large block remaps its pages instead of copying
// them, so a long token that grows piece by piece never needs its old and new
// blocks side by side.
struct free_bytes {
  void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using byte_buffer = std::unique_ptr<unsigned char[], free_bytes>;
bool grow_buffer(byte_buffer& bytes, std::size_t& capacity, std::size_t needed);

class token_buffer {
 public:
  // Appends the lookup form of [from, to), which holds no whitespace, never
  // holding more than `limit` bytes in all; false when memory has run out.
  bool append(const unsigned char* from, const unsigned char* to, std::size_t limit);
  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes_.get()), size_};
  }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  byte_buffer bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
