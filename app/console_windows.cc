#include <cstdlib>

#include "app/console.h"

void prepare_console() {}

// The command interpreter shows its own prompt and waits for one key; if it
// cannot be started there is nothing better to do than go on.
void pause_console() {
  int ignored = std::system("pause");
  (void)ignored;
}
