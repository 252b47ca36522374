#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>

#include "platform/directory.h"
#include "platform/directory_level.h"
#include "platform/memory.h"
#include "platform/text_file_windows.h"
#include "platform/wtf8.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

const char kPathSeparator = '\\';

bool is_path_separator(char byte) { return byte == '\\' || byte == '/'; }

namespace {

// The longest path Windows opens, in UTF-16 units, with its NUL.
constexpr std::size_t kMaxPathUnits = 32768;

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
  }
}

// A directory below the root that is a reparse point of any kind is not
// entered: a symbolic link or a junction is a link, as grep -r takes one,
// and what else a file system marks so may lead back up the tree as well
// (Wine marks a Unix link to a directory so, with no tag). A file that is a
// symbolic link is a link too; other reparse points (a file kept in the
// cloud, a deduplicated one) are the files they stand for.
entry_kind kind_of(const WIN32_FIND_DATAW& found) {
  const DWORD attributes = found.dwFileAttributes;
  const bool reparse_point = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return reparse_point ? entry_kind::link : entry_kind::directory;
  if (reparse_point && (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                        found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT))
    return entry_kind::link;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return entry_kind::other;
  return entry_kind::regular;
}

// Closes the search however the reading ends, an exception included.
struct open_search {
  HANDLE handle;
  ~open_search() {
    if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
  }
};

const wchar_t* wide(const char16_t* units) { return reinterpret_cast<const wchar_t*>(units); }

std::size_t length_of(const char16_t* units) {
  std::size_t length = 0;
  while (units[length] != 0) ++length;
  return length;
}

// Writes into `to` (kMaxPathUnits units) where `relative`, names below the
// root with '\' between them, is: below `root`, the root's \\?\ form, and
// with `suffix` after it. False when the path would not fit.
bool locate(const std::string& root, const char* relative, const char16_t* suffix,
            char16_t* to) {
  if (!utf16_from_wtf8(root.c_str(), to, kMaxPathUnits)) return false;
  std::size_t length = length_of(to);
  if ((*relative != '\0' || *suffix != 0) && length > 0 && to[length - 1] != u'\\') {
    if (length + 1 >= kMaxPathUnits) return false;
    to[length++] = u'\\';
  }
  if (!utf16_from_wtf8(relative, to + length, kMaxPathUnits - length)) return false;
  length += length_of(to + length);
  const std::size_t more = length_of(suffix);
  if (length + more >= kMaxPathUnits) return false;
  for (std::size_t k = 0; k <= more; ++k) to[length + k] = suffix[k];
  return true;
}

// Which directory is at `path`, through a link there (the root may be one):
// its volume's serial number and its file index; 0 or why not, as an errno
// value.
int identify(const char16_t* path, std::uint64_t& device, std::uint64_t& index) {
  const HANDLE handle = CreateFileW(wide(path), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errno_of(GetLastError());
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (!known) return errno_of(error);
  device = information.dwVolumeSerialNumber;
  index = static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  return 0;
}

// Where the walk opens what it opens, one path at a time.
char16_t location[kMaxPathUnits];

}  // namespace

bool names_directory(const char* path) {
  static char16_t name[kMaxPathUnits];
  if (!utf16_from_wtf8(path, name, kMaxPathUnits)) return false;
  const DWORD attributes = GetFileAttributesW(wide(name));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

directory_walk::~directory_walk() = default;

// Everything below the root is opened by its whole path in the \\?\ form,
// which Windows takes up to 32,767 units long, where a plain path stops at
// 260.
int directory_walk::open_root() {
  // The path is the entry point's WTF-8 (platform/wtf8.h), with the
  // separator the walk put after it.
  static char16_t given[kMaxPathUnits];
  static char16_t full[kMaxPathUnits];
  if (!utf16_from_wtf8(path_.empty() ? "." : path_.c_str(), given, kMaxPathUnits))
    return ENAMETOOLONG;
  const int failed = device_form_of(given, full);
  if (failed != 0) return failed;

  static char bytes[3 * kMaxPathUnits];
  wtf8_from_utf16(full, bytes, sizeof bytes);
  std::uint64_t device = 0, index = 0;
  const int error = identify(full, device, index);
  if (error != 0) return error;
  if (!with_memory([&] {
        root_location_ = bytes;
        levels_.emplace_back();
      }))
    return ENOMEM;
  levels_.back().device = device;
  levels_.back().index = index;
  return 0;
}

int directory_walk::open_child(std::size_t) {
  if (!locate(root_location_, path_.c_str() + levels_[0].prefix, u"", location))
    return ENAMETOOLONG;
  std::uint64_t device = 0, index = 0;
  const int error = identify(location, device, index);
  if (error != 0) return error;
  if (!with_memory([&] { levels_.emplace_back(); })) return ENOMEM;
  levels_.back().device = device;
  levels_.back().index = index;
  return 0;
}

int directory_walk::read_entries(level& directory) {
  // The walk put a separator after the directory's path; "*" asks for
  // every entry.
  if (!locate(root_location_, path_.c_str() + levels_[0].prefix, u"*", location))
    return ENAMETOOLONG;
  WIN32_FIND_DATAW found;
  open_search search{FindFirstFileW(wide(location), &found)};
  if (search.handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An empty drive has no "." to find.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return 0;
    return errno_of(error);
  }
  do {
    const wchar_t* name = found.cFileName;
    if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) continue;
    // cFileName holds at most MAX_PATH units, each at most three bytes.
    char bytes[3 * MAX_PATH + 1];
    wtf8_from_utf16(reinterpret_cast<const char16_t*>(name), bytes, sizeof bytes);
    directory.entries.push_back(static_cast<char>(kind_of(found)));
    directory.entries.append(bytes);
    directory.entries.push_back('\0');
  } while (FindNextFileW(search.handle, &found) != 0);
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? 0 : errno_of(error);
}

int directory_walk::close_top() {
  levels_.pop_back();
  return 0;
}

std::FILE* directory_walk::open_file() const {
  if (!locate(root_location_, path_.c_str() + levels_[0].prefix, u"", location)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  return open_text_file_wide(wide(location));
}
