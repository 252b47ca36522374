// The entry point of every program on Windows: the build names the
// program's run in SPELLCHECK_RUN and its name in SPELLCHECK_NAME (see
// spellcheck_program() in app/CMakeLists.txt).
//
// Windows hands a program its command line in UTF-16; the ANSI copy that
// main() would get loses every character outside the ANSI code page, so a
// document named in Japanese on a Western system could not be opened. The
// runs and the rule for opening files take a path as bytes, so every
// argument is carried to them as WTF-8 (platform/wtf8.h), which
// platform/text_file_windows.cc turns back into the same UTF-16, so that
// every name a file can have reaches _wfopen unchanged.
#include <cstddef>

#include "app/runs.h"
#include "platform/wtf8.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

// No Windows command line is longer than 32767 UTF-16 units. Each argument
// takes at most three bytes per unit and a NUL, and is at least one unit
// apart from the next, so these fixed buffers hold any command line without
// an allocation.
constexpr std::size_t kMaxUnits = 32767;
char argument_bytes[4 * kMaxUnits + 4];
char* arguments[kMaxUnits + 2];

}  // namespace

int wmain(int argc, wchar_t** argv) {
  char program[] = SPELLCHECK_NAME;
  arguments[0] = program;
  int count = 1;
  std::size_t used = 0;
  for (int i = 1; i < argc && count <= static_cast<int>(kMaxUnits); ++i) {
    char* to = argument_bytes + used;
    wtf8_from_utf16(reinterpret_cast<const char16_t*>(argv[i]), to, sizeof argument_bytes - used);
    std::size_t length = 0;
    while (to[length] != '\0') ++length;
    used += length + 1;
    arguments[count++] = to;
    if (used >= sizeof argument_bytes) break;
  }
  arguments[count] = nullptr;
  return SPELLCHECK_RUN(count, arguments);
}
