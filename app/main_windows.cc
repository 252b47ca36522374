// Windows hands a program its command line in UTF-16; the ANSI copy that
// main() would get loses every character outside the ANSI code page, so a
// document named in Japanese on a Western system could not be opened. The
// run sequence and the rule for opening files take a path as bytes, so the
// document's name is carried to them as WTF-8: UTF-8, in which an unpaired
// surrogate (a Windows file name may hold one) is written as if it were a
// character. platform/text_file_windows.cc turns it back into the same
// UTF-16, so that every name a file can have reaches _wfopen unchanged.
#include <cstddef>

#include "app/run.h"

namespace {

// No Windows command line is longer than 32767 UTF-16 units, and none takes
// more than three bytes here; a buffer of that size needs no allocation.
constexpr std::size_t kMaxUnits = 32767;
char document_path[3 * kMaxUnits + 1];

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes `from` into `to` as WTF-8 with its terminating NUL; a name too long
// for `room` is cut short, which no Windows command line can cause.
void to_wtf8(const wchar_t* from, char* to, std::size_t room) {
  std::size_t at = 0;
  for (; *from != 0; ++from) {
    unsigned point = static_cast<unsigned>(*from) & 0xFFFF;
    if (is_high_surrogate(point) && is_low_surrogate(static_cast<unsigned>(from[1]) & 0xFFFF)) {
      point = 0x10000 + ((point - 0xD800) << 10) + ((static_cast<unsigned>(from[1]) & 0xFFFF) - 0xDC00);
      ++from;
    }
    unsigned char bytes[4];
    std::size_t n = 0;
    if (point < 0x80) {
      bytes[n++] = static_cast<unsigned char>(point);
    } else if (point < 0x800) {
      bytes[n++] = static_cast<unsigned char>(0xC0 | point >> 6);
      bytes[n++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      bytes[n++] = static_cast<unsigned char>(0xE0 | point >> 12);
      bytes[n++] = static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    } else {
      bytes[n++] = static_cast<unsigned char>(0xF0 | point >> 18);
      bytes[n++] = static_cast<unsigned char>(0x80 | (point >> 12 & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    }
    if (at + n >= room) break;
    for (std::size_t i = 0; i < n; ++i) to[at++] = static_cast<char>(bytes[i]);
  }
  to[at] = '\0';
}

}  // namespace

// Only the document's name is used; later arguments are ignored, as on POSIX.
int wmain(int argc, wchar_t** argv) {
  char program[] = "spellcheck";
  char* arguments[] = {program, document_path, nullptr};
  if (argc < 2) return run(argc < 1 ? 1 : argc, arguments);
  to_wtf8(argv[1], document_path, sizeof document_path);
  return run(2, arguments);
}
