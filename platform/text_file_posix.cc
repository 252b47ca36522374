#include "platform/text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text_file_posix.h"

namespace {

// glibc lets fopen() open a directory and only fails the first read with
// EISDIR. A directory is not a text file to this program, so it is refused at
// the door, where Windows refuses it too, and errno says so.
std::FILE* refuse_directory(std::FILE* file) {
  if (file == nullptr) return nullptr;
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

}  // namespace

std::FILE* open_text_file(const char* path) { return refuse_directory(std::fopen(path, "r")); }

std::FILE* open_text_file_at(int directory, const char* name) {
  // As fopen(path, "r") opens it.
  const int opened = openat(directory, name, O_RDONLY);
  if (opened < 0) return nullptr;
  std::FILE* file = fdopen(opened, "r");
  if (file == nullptr) {
    const int error = errno;
    close(opened);
    errno = error;
  }
  return refuse_directory(file);
}

std::int64_t text_file_size(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

std::int64_t text_file_size_at(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

// A parent may hand over its input non-blocking (O_NONBLOCK belongs to the
// open file, which the parent shares): no input yet is then EAGAIN, where a
// blocking input would wait. The read waits for it just the same.
long read_text_bytes(std::FILE* file, char* block, std::size_t size) {
  const int fd = fileno(file);
  for (;;) {
    const ssize_t got = read(fd, block, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0 && errno != EINTR) return -1;
  }
}
