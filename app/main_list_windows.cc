// As for spellcheck (main_windows.cc): the command line arrives in UTF-16
// and every argument is carried on as WTF-8, so that any file name reaches
// _wfopen unchanged, here for options and operands alike.
#include <cstddef>

#include "app/list.h"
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
  char program[] = "spellcheck-list";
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
  return run_list(count, arguments);
}
