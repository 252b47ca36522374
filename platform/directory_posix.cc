#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/directory.h"

const char kPathSeparator = '/';

bool is_path_separator(char byte) { return byte == '/'; }

bool names_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

entry_kind kind_of_mode(mode_t mode) {
  return S_ISREG(mode)   ? entry_kind::regular
         : S_ISDIR(mode) ? entry_kind::directory
         : S_ISLNK(mode) ? entry_kind::link
                         : entry_kind::other;
}

// Most file systems say in the entry what it is; the others are asked of
// the entry itself, not of what a link points to.
entry_kind kind_of(DIR* directory, const dirent* e) {
  switch (e->d_type) {
    case DT_REG: return entry_kind::regular;
    case DT_DIR: return entry_kind::directory;
    case DT_LNK: return entry_kind::link;
    case DT_UNKNOWN: break;
    default: return entry_kind::other;
  }
  struct stat status;
  if (fstatat(dirfd(directory), e->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return entry_kind::other;
  return kind_of_mode(status.st_mode);
}

// Closes the directory however the reading ends, an exception included.
struct open_directory {
  DIR* directory;
  ~open_directory() {
    if (directory != nullptr) closedir(directory);
  }
};

}  // namespace

bool read_directory(const char* path, std::string& entries) {
  open_directory d{opendir(*path == '\0' ? "." : path)};
  if (d.directory == nullptr) return false;
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d.directory);
    if (e == nullptr) return errno == 0;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    entries.push_back(static_cast<char>(kind_of(d.directory, e)));
    entries.append(e->d_name);
    entries.push_back('\0');
  }
}
