#include "platform/text_file.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cwchar>

#include "platform/text_file_windows.h"
#include "platform/wtf8.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

// The longest path Windows opens, in UTF-16 units, with its NUL.
constexpr std::size_t kMaxPathUnits = 32768;

std::size_t length_of(const char16_t* units) {
  std::size_t length = 0;
  while (units[length] != 0) ++length;
  return length;
}

bool is_separator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
  }
}

}  // namespace

// GetFullPathNameW takes a last name such as aux.txt or nul for its device
// (\\.\aux), so it is given only the directory part, and the last name is
// put after the result as it stands.
int device_form_of(const char16_t* given, char16_t* to) {
  if (is_separator(given[0]) && is_separator(given[1]) && (given[2] == u'?' || given[2] == u'.') &&
      is_separator(given[3])) {
    const std::size_t length = length_of(given);
    if (length >= kMaxPathUnits) return ENAMETOOLONG;
    for (std::size_t k = 0; k <= length; ++k) to[k] = given[k];
    return 0;
  }
  const std::size_t length = length_of(given);
  // The last name starts after the last separator, or after a drive's
  // colon (C:name is name in drive C's current directory).
  std::size_t name = length;
  while (name > 0 && !is_separator(given[name - 1]) && !(name == 2 && given[1] == u':')) --name;
  const char16_t* last = given + name;
  const bool plain_name = *last != 0 && !(last[0] == u'.' && last[1] == 0) &&
                          !(last[0] == u'.' && last[1] == u'.' && last[2] == 0);
  static char16_t directory[kMaxPathUnits];
  static char16_t full[kMaxPathUnits];
  if (plain_name) {
    // The directory part with its separator (C:\ stays a root), "." for none.
    if (name == 0) {
      directory[0] = u'.';
      directory[1] = 0;
    } else {
      for (std::size_t k = 0; k < name; ++k) directory[k] = given[k];
      directory[name] = 0;
    }
  } else {
    for (std::size_t k = 0; k <= length; ++k) directory[k] = given[k];
  }
  const DWORD got = GetFullPathNameW(reinterpret_cast<const wchar_t*>(directory), kMaxPathUnits,
                                     reinterpret_cast<wchar_t*>(full), nullptr);
  if (got == 0) return errno_of(GetLastError());
  if (got >= kMaxPathUnits) return ENAMETOOLONG;
  std::size_t at = got;
  if (plain_name) {
    if (at > 0 && full[at - 1] != u'\\') {
      if (at + 1 >= kMaxPathUnits) return ENAMETOOLONG;
      full[at++] = u'\\';
    }
    const std::size_t more = length_of(last);
    if (at + more >= kMaxPathUnits) return ENAMETOOLONG;
    for (std::size_t k = 0; k <= more; ++k) full[at + k] = last[k];
    at += more;
  }
  // C:\dir as \\?\C:\dir, \\server\share as \\?\UNC\server\share; a
  // directory part in a device form already keeps it.
  const bool device_form = full[0] == u'\\' && full[1] == u'\\' &&
                           (full[2] == u'?' || full[2] == u'.') && full[3] == u'\\';
  const bool unc = !device_form && full[0] == u'\\' && full[1] == u'\\';
  const char16_t* prefix = device_form ? u"" : unc ? u"\\\\?\\UNC" : u"\\\\?\\";
  const char16_t* rest = unc ? full + 1 : full;
  const std::size_t prefix_length = length_of(prefix);
  const std::size_t rest_length = at - (unc ? 1 : 0);
  if (prefix_length + rest_length >= kMaxPathUnits) return ENAMETOOLONG;
  for (std::size_t k = 0; k < prefix_length; ++k) to[k] = prefix[k];
  for (std::size_t k = 0; k <= rest_length; ++k) to[prefix_length + k] = rest[k];
  return 0;
}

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
  // Opened by its \\?\ form, any name is the file's (device_form_of()).
  static char16_t wide[kMaxPathUnits];
  static char16_t located[kMaxPathUnits];
  if (!utf16_from_wtf8(path, wide, kMaxPathUnits)) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  const int error = device_form_of(wide, located);
  if (error != 0) {
    errno = error;
    return nullptr;
  }
  return open_text_file_wide(reinterpret_cast<const wchar_t*>(located));
}

// The size on disk; text mode then reads fewer bytes when lines end in CR LF.
std::int64_t text_file_size(std::FILE* file) {
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

std::int64_t text_file_size_at(const char* path) {
  static char16_t wide[kMaxPathUnits];
  static char16_t located[kMaxPathUnits];
  if (!utf16_from_wtf8(path, wide, kMaxPathUnits) || device_form_of(wide, located) != 0) return -1;
  struct _stati64 status;
  if (_wstati64(reinterpret_cast<const wchar_t*>(located), &status) != 0 ||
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
