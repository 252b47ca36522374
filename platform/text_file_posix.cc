#include "platform/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// glibc lets fopen() open a directory and only fails the first read with
// EISDIR. A directory is not a text file to this program, so it is refused at
// the door, where Windows refuses it too, and errno says so.
std::FILE* open_text_file(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return nullptr;
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

std::int64_t text_file_size(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

long read_text_bytes(std::FILE* file, char* block, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fileno(file), block, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}
