#include "platform/text_file.h"

#include <sys/stat.h>

#include <cstddef>
#include <cwchar>

namespace {

// The longest path Windows opens, in UTF-16 units, with its NUL.
constexpr std::size_t kMaxPathUnits = 32768;

// Turns a path written as WTF-8 (as the entry point writes the command line's
// UTF-16, unpaired surrogates included) back into UTF-16. False for bytes
// that are not WTF-8, or a path longer than Windows opens.
bool to_utf16(const char* from, wchar_t* to, std::size_t room) {
  const auto* p = reinterpret_cast<const unsigned char*>(from);
  std::size_t at = 0;
  while (*p != 0) {
    unsigned point = 0;
    int more = 0;
    unsigned least = 0;
    if (*p < 0x80) {
      point = *p;
    } else if (*p >= 0xC2 && *p <= 0xDF) {
      point = *p & 0x1Fu, more = 1, least = 0x80;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
      point = *p & 0x0Fu, more = 2, least = 0x800;
    } else if (*p >= 0xF0 && *p <= 0xF4) {
      point = *p & 0x07u, more = 3, least = 0x10000;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      point = point << 6 | (*p & 0x3Fu);
    }
    if (point < least || point > 0x10FFFF) return false;
    if (point >= 0x10000) {
      if (at + 2 >= room) return false;
      to[at++] = static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
      to[at++] = static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      if (at + 1 >= room) return false;
      to[at++] = static_cast<wchar_t>(point);
    }
  }
  to[at] = 0;
  return true;
}

}  // namespace

// The C run-time refuses to open a directory, and text mode ("r") does the
// platform's conversions: CR LF becomes LF and a byte 0x1A ends the file.
// The wide form opens any name Windows can hold, not only those of the ANSI
// code page.
std::FILE* open_text_file(const char* path) {
  wchar_t wide[kMaxPathUnits];
  if (!to_utf16(path, wide, kMaxPathUnits)) return nullptr;
  return _wfopen(wide, L"r");
}

// The size on disk; text mode then reads fewer bytes when lines end in CR LF.
std::int64_t text_file_size(std::FILE* file) {
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return static_cast<std::int64_t>(status.st_size);
}
