// spellcheck-fix's command line and what it chooses, and its --help and
// --version. Read as getopt_long reads one: options and FILEs in any order,
// "--" ends the options, short options grouped (-bd LIST), an argument
// joined or as the next word, long options shortened to any prefix that
// names one.
#pragma once

#include <vector>

extern const char kFixName[];
extern const char kFixUsage[];
extern const char kFixVersion[];

struct fix_options {
  std::vector<const char*> dictionaries;  // -d, in order
  const char* personal = nullptr;         // -p
  bool backup = false;                    // -b
  const char* apply = nullptr;            // --apply=FIXES; "-" for standard input
  bool help = false;
  bool version = false;
  std::vector<const char*> files;
};

// Reads the command line into `chosen`; false on a bad one, after saying why
// on standard error.
bool parse_fix_options(int argc, char** argv, fix_options& chosen);
