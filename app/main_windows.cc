// Windows hands a program its command line in UTF-16; the ANSI copy that
// main() would get loses every character outside the ANSI code page, so a
// document named in Japanese on a Western system could not be opened. The
// run sequence and the rule for opening files take a path as bytes, so the
// document's name is carried to them as WTF-8 (platform/wtf8.h), which
// platform/text_file_windows.cc turns back into the same UTF-16, so that
// every name a file can have reaches _wfopen unchanged.
#include <cstddef>

#include "app/run.h"
#include "platform/wtf8.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

// No Windows command line is longer than 32767 UTF-16 units, and none takes
// more than three bytes here; a buffer of that size needs no allocation.
constexpr std::size_t kMaxUnits = 32767;
char document_path[3 * kMaxUnits + 1];

}  // namespace

// Only the document's name is used; later arguments are ignored, as on POSIX.
int wmain(int argc, wchar_t** argv) {
  char program[] = "spellcheck";
  char* arguments[] = {program, document_path, nullptr};
  if (argc < 2) return run(argc < 1 ? 1 : argc, arguments);
  wtf8_from_utf16(reinterpret_cast<const char16_t*>(argv[1]), document_path,
                  sizeof document_path);
  return run(2, arguments);
}
