// The entry point of every program: the build names the program's run in
// SPELLCHECK_RUN (see spellcheck_program() in app/CMakeLists.txt).
//
// A reader that goes away (`spellcheck-list doc.txt | head`) would end the
// run by SIGPIPE; ignored, the failed write is seen where it happens, and
// each program deals with it as with any other failed write.
#include <csignal>

#include "app/runs.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  return SPELLCHECK_RUN(argc, argv);
}
