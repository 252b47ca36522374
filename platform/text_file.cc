#include <cerrno>

#include "platform/text_file.h"

namespace {

constexpr std::size_t kBlock = 1 << 18;

}  // namespace

text_reader::~text_reader() {
  if (owned_) std::fclose(file_);
}

bool text_reader::open(const char* path) { return adopt(open_text_file(path)); }

bool text_reader::adopt(std::FILE* opened) {
  file_ = opened;
  if (file_ == nullptr) return false;
  owned_ = true;
  // setvbuf() must come before any other operation on the stream.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void text_reader::read_from(std::FILE* stream) { file_ = stream; }

std::int64_t text_reader::size() const { return text_file_size(file_); }

// A read that gives less than a block is not the end: a pipe gives what has
// arrived. Only a read that gives nothing is.
text_block text_reader::next() {
  static char block[kBlock];
  if (ended_) return {block, 0};
  const long got = read_text_bytes(file_, block, kBlock);
  if (got > 0) return {block, static_cast<std::size_t>(got)};
  ended_ = true;
  if (got < 0) error_ = errno != 0 ? errno : EIO;
  return {block, 0};
}
