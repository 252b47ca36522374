#include <windows.h>

#include <cerrno>
#include <cwchar>

#include "platform/directory.h"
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

// A symbolic link or a junction is a link, as grep -r takes one; other
// reparse points (a file kept in the cloud, a deduplicated one) are the
// files and directories they stand for.
entry_kind kind_of(const WIN32_FIND_DATAW& found) {
  const DWORD attributes = found.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
       found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT))
    return entry_kind::link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return entry_kind::directory;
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

}  // namespace

bool names_directory(const char* path) {
  static char16_t wide[kMaxPathUnits];
  if (!utf16_from_wtf8(path, wide, kMaxPathUnits)) return false;
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool read_directory(const char* path, std::string& entries) {
  // The path is the entry point's WTF-8 (platform/wtf8.h), and the walk
  // puts a separator after it; "*" asks for every entry.
  static char16_t pattern[kMaxPathUnits];
  if (!utf16_from_wtf8(path, pattern, kMaxPathUnits - 1)) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::size_t length = 0;
  while (pattern[length] != 0) ++length;
  pattern[length] = u'*';
  pattern[length + 1] = 0;

  WIN32_FIND_DATAW found;
  open_search search{FindFirstFileW(reinterpret_cast<const wchar_t*>(pattern), &found)};
  if (search.handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An empty drive has no "." to find.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return true;
    errno = errno_of(error);
    return false;
  }
  do {
    const wchar_t* name = found.cFileName;
    if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) continue;
    // cFileName holds at most MAX_PATH units, each at most three bytes.
    char bytes[3 * MAX_PATH + 1];
    wtf8_from_utf16(reinterpret_cast<const char16_t*>(name), bytes, sizeof bytes);
    entries.push_back(static_cast<char>(kind_of(found)));
    entries.append(bytes);
    entries.push_back('\0');
  } while (FindNextFileW(search.handle, &found) != 0);
  const DWORD error = GetLastError();
  if (error == ERROR_NO_MORE_FILES) return true;
  errno = errno_of(error);
  return false;
}
