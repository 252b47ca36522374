#include <sys/stat.h>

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
