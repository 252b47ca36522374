#include <cerrno>

#include "platform/text_file.h"

namespace {

constexpr std::size_t kBlock = 1 << 18;

}  // namespace

text_reader::~text_reader() {
  if (owned_) std::fclose(file_);
}

bool text_reader::open(const char* path) {
  file_ = open_text_file(path);
  if (file_ == nullptr) return false;
  owned_ = true;
  // setvbuf() must come before any other operation on the stream.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void text_reader::read_from(std::FILE* stream) { file_ = stream; }

std::int64_t text_reader::size() const { return text_file_size(file_); }

// fread() leaves errno alone when it succeeds, so errno is cleared first to
// tell a reason of this read from one left over by an earlier call. A read
// that gives less than a block has met the end or an error.
text_block text_reader::next() {
  static char block[kBlock];
  if (ended_) return {block, 0};
  errno = 0;
  const std::size_t got = std::fread(block, 1, kBlock, file_);
  if (got < kBlock) {
    ended_ = true;
    if (std::ferror(file_) != 0) error_ = errno != 0 ? errno : EIO;
  }
  return {block, got};
}
