// The text of the word lists as a run holds it: one block of memory that
// grows by a bounded step, in place where the system can, so that a list of
// unknown size (from a pipe) needs little more memory than its own bytes.
#pragma once

#include <cstddef>
#include <string_view>

class list_text {
 public:
  list_text() = default;
  ~list_text();
  list_text(list_text&& other) noexcept;
  list_text& operator=(list_text&& other) noexcept;
  list_text(const list_text&) = delete;
  list_text& operator=(const list_text&) = delete;

  std::string_view view() const { return {bytes_, size_}; }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  // Room for `wanted` bytes in all, taken at once; false, the text as it
  // was, when there is not the memory.
  bool reserve(std::size_t wanted);
  // Appends the bytes, growing the block to a quarter more than it needs
  // when it is full; false, the text as it was, when there is not the memory.
  bool append(const char* bytes, std::size_t size);
  // Keeps the first `size` bytes (no more than there are), and gives back
  // the room after them where the system takes it back.
  void shrink_to(std::size_t size);

 private:
  bool grow_to(std::size_t capacity);

  char* bytes_ = nullptr;  // from std::malloc, so that std::realloc may remap it
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
