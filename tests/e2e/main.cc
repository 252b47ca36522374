// End-to-end tests: the built program, run as a user runs it, in a fresh
// working directory with real files.
//
// Usage: spellcheck_e2e PROGRAM [--emulator="COMMAND ARGS"] [--windows] [--checked]
//                       [--pause-prompt=TEXT] [--env=NAME=VALUE...]
//                       [--list-program=PATH] [--fix-program=PATH]
//                       [--self-emulator="COMMAND ARGS"] [gtest flags]
//
// --self-emulator is the command that runs this test program itself, for
// the helpers it starts as processes of their own: a cross build runs it,
// and the programs under test (--emulator), under qemu-user.
//
// --windows runs the same cases against a Windows build (through
// --emulator, e.g. wine). The expected output then differs in exactly two
// ways: every newline arrives as CR LF (text mode), and each pause shows the
// command interpreter's own prompt (--pause-prompt, Wine's by default; the
// Windows cmd.exe prompt is "Press any key to continue . . . " and a CR LF).
//
// Only the cases that can run against the program so described are listed:
// without --list-program none of spellcheck-list's, with --windows none of
// the POSIX pause's, and under an emulator or with --checked none that they
// would make meaningless or too slow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--act-as-pager") act_as_pager(argv[2]);
  test_program_path = std::filesystem::read_symlink("/proc/self/exe").string();
  // Which cases are listed depends on the program under test, and the cases
  // are instantiated as InitGoogleTest reads its own flags: ours come first.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--gtest_", 0) == 0)
      continue;
    else if (arg.rfind("--emulator=", 0) == 0) {
      std::istringstream words(arg.substr(11));
      for (std::string word; words >> word;) emulator.push_back(word);
    }
    else if (arg.rfind("--self-emulator=", 0) == 0) {
      std::istringstream words(arg.substr(16));
      for (std::string word; words >> word;) self_emulator.push_back(word);
    }
    else if (arg == "--windows")
      windows = true;
    else if (arg == "--checked")
      checked = true;
    else if (arg.rfind("--list-program=", 0) == 0)
      list_program_path = std::filesystem::absolute(arg.substr(15)).string();
    else if (arg.rfind("--fix-program=", 0) == 0)
      fix_program_path = std::filesystem::absolute(arg.substr(14)).string();
    else if (arg.rfind("--pause-prompt=", 0) == 0)
      pause_prompt = arg.substr(15);
    else if (arg.rfind("--env=", 0) == 0 && arg.find('=', 6) != std::string::npos)
      setenv(arg.substr(6, arg.find('=', 6) - 6).c_str(), arg.substr(arg.find('=', 6) + 1).c_str(), 1);
    else
      program_path = std::filesystem::absolute(arg).string();
  }
  testing::InitGoogleTest(&argc, argv);
  if (program_path.empty() && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "usage: %s PROGRAM [gtest flags]\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
