// A reader that goes away (`spellcheck-list doc.txt | head`) would end the
// run by SIGPIPE; ignored, the failed write is seen and the run ends with
// status 2, as for any other failed write.
#include <csignal>

#include "app/list.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  return run_list(argc, argv);
}
