/*
 * Identifies open files by device and inode through fstat(), and compares a path with standard
 * input the same way. An identity stays not regular unless every check passes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/same_file.h"

file_identity identify_file(std::FILE* stream) {
  file_identity identity;
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return identity;
  identity.regular = true;
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.file[0] = static_cast<std::uint64_t>(status.st_ino);
  return identity;
}

bool names_standard_input_stream(const char* path) {
  struct stat input;
  struct stat named;
  if (fstat(STDIN_FILENO, &input) != 0 || stat(path, &named) != 0) return false;
  if (input.st_dev != named.st_dev || input.st_ino != named.st_ino) return false;
  // Other character devices, such as /dev/null, do not count.
  return S_ISFIFO(input.st_mode) || S_ISSOCK(input.st_mode) ||
         (S_ISCHR(input.st_mode) && isatty(STDIN_FILENO) == 1);
}
