#include <windows.h>

#include <cstdlib>

#include "app/console.h"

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
