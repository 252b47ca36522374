#include <cerrno>

#include "platform/text_file.h"

// fread() leaves errno alone when it succeeds, so errno is cleared first
// to tell a reason of this read from one left over by an earlier call.
std::size_t read_text_block(std::FILE* file, char* block, std::size_t size, int* error) {
  errno = 0;
  const std::size_t got = std::fread(block, 1, size, file);
  if (got < size && std::ferror(file) != 0) *error = errno != 0 ? errno : EIO;
  return got;
}
