// The lookup form of the token being read, where it cannot be looked up in
// place: a token that runs on from one piece of the document into the next,
// or one that needs normalising.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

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
  // Grows the buffer to `needed` bytes, keeping what it holds; false, with
  // the buffer as it was, when memory has run out.
  bool grow(std::size_t needed);

  struct free_bytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<unsigned char[], free_bytes> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
