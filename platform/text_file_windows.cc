#include "platform/text_file.h"

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cwchar>

#include "platform/text_file_windows.h"
#include "platform/wtf8.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

// The longest path Windows opens, in UTF-16 units, with its NUL.
constexpr std::size_t kMaxPathUnits = 32768;

}  // namespace

// The C run-time refuses to open a directory, and text mode ("r") does the
// platform's conversions: CR LF becomes LF and a byte 0x1A ends the file.
// The wide form opens any name Windows can hold, not only those of the ANSI
// code page.
std::FILE* open_text_file_wide(const wchar_t* path) {
  std::FILE* file = _wfopen(path, L"r");
  // The run-time says only "Permission denied" of a directory.
  struct _stati64 status;
  if (file == nullptr && errno == EACCES && _wstati64(path, &status) == 0 &&
      (status.st_mode & _S_IFMT) == _S_IFDIR)
    errno = EISDIR;
  return file;
}

std::FILE* open_text_file(const char* path) {
  // The path is the entry point's WTF-8 (platform/wtf8.h).
  char16_t wide[kMaxPathUnits];
  if (!utf16_from_wtf8(path, wide, kMaxPathUnits)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  return open_text_file_wide(reinterpret_cast<const wchar_t*>(wide));
}

// The size on disk; text mode then reads fewer bytes when lines end in CR LF.
std::int64_t text_file_size(std::FILE* file) {
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

std::int64_t text_file_size_at(const char* path) {
  char16_t wide[kMaxPathUnits];
  if (!utf16_from_wtf8(path, wide, kMaxPathUnits)) return -1;
  struct _stati64 status;
  if (_wstati64(reinterpret_cast<const wchar_t*>(wide), &status) != 0 ||
      (status.st_mode & _S_IFMT) != _S_IFREG)
    return -1;
  return static_cast<std::int64_t>(status.st_size);
}

// The run-time's _read() does text mode's conversions as fread() does: CR LF
// becomes LF, and a byte 0x1A ends the file.
long read_text_bytes(std::FILE* file, char* block, std::size_t size) {
  const unsigned chunk = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<unsigned>(size);
  return _read(_fileno(file), block, chunk);
}
