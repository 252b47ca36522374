#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/directory.h"
#include "platform/directory_level.h"
#include "platform/memory.h"
#include "platform/text_file_posix.h"

const char kPathSeparator = '/';

bool is_path_separator(char byte) { return byte == '/'; }

bool names_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

namespace {

// Open at once: the root and the 16 deepest directories on the path; others reopen on the way up.
constexpr std::size_t kOpenDirectories = 16;

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC;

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

// Opens the directory `name` of the open directory `in` (AT_FDCWD: the
// working directory), and says which one it is; -1 with errno set when it
// cannot.
int open_identified(int in, const char* name, int flags, struct stat& status) {
  const int opened = openat(in, name, flags);
  if (opened < 0 || fstat(opened, &status) == 0) return opened;
  const int error = errno;
  close(opened);
  errno = error;
  return -1;
}

bool is_directory(const struct stat& status, std::uint64_t device, std::uint64_t index) {
  return static_cast<std::uint64_t>(status.st_dev) == device &&
         static_cast<std::uint64_t>(status.st_ino) == index;
}

}  // namespace

namespace {

// Makes the directory open as `opened`, of identity `status`, the deepest
// level; on a shortage of memory it is closed again. (A template so that
// it need not name the walk's own type of level.)
template <typename Levels>
int add_level(Levels& levels, int opened, const struct stat& status) {
  if (!with_memory([&] { levels.emplace_back(); })) {
    close(opened);
    return ENOMEM;
  }
  auto& deepest = levels.back();
  deepest.descriptor = opened;
  deepest.device = static_cast<std::uint64_t>(status.st_dev);
  deepest.index = static_cast<std::uint64_t>(status.st_ino);
  return 0;
}

}  // namespace

directory_walk::~directory_walk() {
  for (const level& l : levels_)
    if (l.descriptor >= 0) close(l.descriptor);
}

int directory_walk::open_root() {
  struct stat status;
  // The root may be a link: it was given.
  const int opened =
      open_identified(AT_FDCWD, *root_ == '\0' ? "." : root_, kDirectoryFlags, status);
  return opened < 0 ? errno : add_level(levels_, opened, status);
}

int directory_walk::open_child(std::size_t name_at) {
  // The open directories below the root are the deepest ones, one after
  // another; the highest of them is closed to make room.
  std::size_t highest = levels_.size();
  while (highest > 1 && levels_[highest - 1].descriptor >= 0) --highest;
  if (levels_.size() - highest >= kOpenDirectories) {
    close(levels_[highest].descriptor);
    levels_[highest].descriptor = -1;
  }
  struct stat status;
  // Never through a link: one met below the root is not followed.
  const int opened = open_identified(levels_.back().descriptor, path_.c_str() + name_at,
                                     kDirectoryFlags | O_NOFOLLOW, status);
  return opened < 0 ? errno : add_level(levels_, opened, status);
}

int directory_walk::read_entries(level& directory) {
  // The directory's own descriptor stays for opening what is in it.
  const int reading = fcntl(directory.descriptor, F_DUPFD_CLOEXEC, 0);
  if (reading < 0) return errno;
  open_directory d{fdopendir(reading)};
  if (d.directory == nullptr) {
    const int error = errno;
    close(reading);
    return error;
  }
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d.directory);
    if (e == nullptr) return errno;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    directory.entries.push_back(static_cast<char>(kind_of(d.directory, e)));
    directory.entries.append(e->d_name);
    directory.entries.push_back('\0');
  }
}

int directory_walk::close_top() {
  const int left = levels_.back().descriptor;
  levels_.pop_back();
  int error = 0;
  if (!levels_.empty() && levels_.back().descriptor < 0) {
    level& back = levels_.back();
    struct stat status;
    // Up from the directory left, when that leads where it did...
    int opened = left >= 0 ? open_identified(left, "..", kDirectoryFlags, status) : -1;
    if (opened >= 0 && !is_directory(status, back.device, back.index)) {
      close(opened);
      opened = -1;
    }
    // ...or down again from the deepest open directory above it, by the
    // names on the path, each the directory it was.
    if (opened < 0) {
      std::size_t from = levels_.size() - 1;
      while (levels_[from].descriptor < 0) --from;  // the root's is always open
      int at = levels_[from].descriptor;
      for (std::size_t k = from + 1; k < levels_.size(); ++k) {
        const std::size_t end = levels_[k].prefix - 1;  // the separator after its name
        path_[end] = '\0';
        const int below = open_identified(at, path_.c_str() + levels_[k - 1].prefix,
                                          kDirectoryFlags | O_NOFOLLOW, status);
        path_[end] = kPathSeparator;
        error = below < 0                                                   ? errno
                : is_directory(status, levels_[k].device, levels_[k].index) ? 0
                                                                            : ENOENT;
        if (k > from + 1) close(at);
        at = below;
        if (error != 0) {
          if (below >= 0) close(below);
          at = -1;
          break;
        }
      }
      opened = at;
    }
    back.descriptor = opened;
  }
  if (left >= 0) close(left);
  return error;
}

std::FILE* directory_walk::open_file() const {
  const level& in = levels_.back();
  return open_text_file_at(in.descriptor, path_.c_str() + in.prefix);
}
