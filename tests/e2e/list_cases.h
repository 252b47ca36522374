// The shape of a spellcheck-list case, which every table of listing cases
// shares: what the working directory holds, the command line and standard
// input, and exactly what the user sees (standard output, standard error,
// exit status); with the documents and messages those tables have in common.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

// How much of its standard input the run reads.
enum class reads { all, part, none };

// A case gives the first six fields in order, or names each field it gives.
struct list_case {
  const char* name = "";
  std::vector<fixture> files = {};
  std::vector<std::string> arguments = {};
  std::string expected_stdout = "";
  std::string expected_stderr = "";
  int status = 0;
  std::string standard_input = "";
  const char* native_only = nullptr;  // why the case cannot run on a Windows build
  bool stdout_is_a_start = false;     // the output only starts with expected_stdout
  reads input_read = reads::all;
  std::string windows_stdout = "";    // where a Windows build writes other names
};

void PrintTo(const list_case& c, std::ostream* os);

// A case run through /bin/sh (run_in_shell), for what only a shell can set
// up: the script's "$@" is spellcheck-list, and what the user sees is
// checked as for a list_case. Where a case's expected output says "DIR", it
// stands for the case's directory, as the shell's $PWD names it.
struct shell_case {
  const char* name;
  std::vector<fixture> files;
  std::string script;
  std::string expected_stdout;
  std::string expected_stderr;
  int status;
  const char* native_only = nullptr;  // why the case cannot run on a Windows build
};

void PrintTo(const shell_case& c, std::ostream* os);

// Whether the case can run: there is a spellcheck-list, and the case is not
// a native-only one on a Windows build.
bool list_case_applies(const list_case& c);

// Makes the case's files in `dir`, runs spellcheck-list on the case's
// standard input, and checks its standard output, standard error, exit
// status and how much of the input it read.
void check_list_case(const std::string& dir, const list_case& c);

inline const std::string kError = "spellcheck-list: ";
inline const std::string kTryHelp = "Try 'spellcheck-list --help' for more information.\n";

// Missing: "Helo" (line 1, column 1), "wrold" (2, 7), "zz" (4, 1, without a
// final newline).
inline const std::string kDocText = "Helo world\nhello wrold\n\nzz";
inline const fixture kDoc = file("doc.txt", kDocText);
inline const fixture kClean = file("clean.txt", "Hello, world!\n");
inline const fixture kOther = file("other.txt", "hello\n  yy\n");  // "yy", line 2, column 3
