#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "app/console.h"
#include "platform/wtf8.h"

// Only a console has a console mode: the NUL device, which the C run-time
// also calls a character device, does not.
bool output_is_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool output_in_foreground() { return true; }

// The command interpreter shows its own prompt and waits for one key; if it
// cannot be started there is nothing better to do than go on.
void pause_console() {
  int ignored = std::system("pause");
  (void)ignored;
}

// A write to a closed pipe already fails here: there is no SIGPIPE.
void let_writes_to_closed_pipes_fail() {}

// Through the C run-time, which writes standard output in its mode (text or
// binary) and knows no interrupted write.
int write_output(const char* bytes, std::size_t size) {
  errno = 0;
  if (std::fwrite(bytes, 1, size, stdout) == size && std::fflush(stdout) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

// The system says ERROR_NO_DATA ("the pipe is being closed") of a write to a
// pipe whose reader has gone, and the C run-time turns that into EINVAL.
int output_write_error(int error) {
  if (error == EINVAL && GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE)
    return EPIPE;
  return error;
}

bool is_windows_console(std::FILE* stream) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Bytes written to a console are shown through its code page (437 or 850 on
// a Western system, 932 on a Japanese one), which would garble a name's
// WTF-8; in UTF-16 the console shows every character it has a glyph for.
bool write_name_on_console(std::FILE* stream, const char* name) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");
  // Windows holds no name longer than this, with its NUL.
  constexpr std::size_t kMaxUnits = 32768;
  static char16_t wide[kMaxUnits];
  if (!utf16_from_wtf8(name, wide, kMaxUnits)) return false;
  std::size_t length = 0;
  while (wide[length] != 0) ++length;
  const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  for (std::size_t at = 0; at < length;) {
    DWORD written = 0;
    if (WriteConsoleW(console, wide + at, static_cast<DWORD>(length - at), &written, nullptr) == 0 ||
        written == 0)
      return at > 0;
    at += written;
  }
  return true;
}
