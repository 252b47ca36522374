#include "platform/text_file.h"

#include <sys/stat.h>

// The C run-time refuses to open a directory, and text mode ("r") does the
// platform's conversions: CR LF becomes LF and a byte 0x1A ends the file.
std::FILE* open_text_file(const char* path) { return std::fopen(path, "r"); }

// The size on disk; text mode then reads fewer bytes when lines end in CR LF.
std::int64_t text_file_size(std::FILE* file) {
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return static_cast<std::int64_t>(status.st_size);
}
