// The entry point of every program: the build names the program's run in
// SPELLCHECK_RUN (see spellcheck_program() in app/CMakeLists.txt).
//
// Signals are left as the caller set them: what a program does when its
// reader goes away is the run's to say (spellcheck goes on regardless;
// spellcheck-list ends by SIGPIPE, as grep does).
#include "app/runs.h"

int main(int argc, char** argv) { return SPELLCHECK_RUN(argc, argv); }
