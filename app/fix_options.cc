/*
 * Turns argv into a fix_options in one pass, and holds the texts for --help and --version. One
 * table serves both spellings: long names are matched by prefix, short ones letter by letter
 * through a group, and either way the option found goes to take(), which records it. A refusal
 * goes through bad(), whose false becomes the parser's own answer. Checks that concern several
 * options wait until the whole line is read. The results point into argv and copy nothing, so argv
 * must outlive them.
 */
#include "app/fix_options.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifndef SPELLCHECK_VERSION
#error "the build defines SPELLCHECK_VERSION"
#endif

const char kFixName[] = "spellcheck-fix";

const char kFixUsage[] =
    "Usage: spellcheck-fix [OPTION]... FILE...\n"
    "  or:  spellcheck-fix [OPTION]... --apply=FIXES\n"
    "Correct the words of each FILE that the word list does not contain (the\n"
    "words that spellcheck counts), stopping at each on the terminal: a digit\n"
    "puts that correction in place, r reads a replacement, space leaves the\n"
    "word, i leaves it everywhere, a adds it to the personal list, u takes back\n"
    "the last choice, q writes what was done and stops, x stops without writing.\n"
    "Each FILE is replaced whole once its end is reached, or left untouched.\n"
    "\n"
    "Word list:\n"
    "  -d, --dictionary=FILE   read the word list from FILE, - for standard input\n"
    "                          (default: Dictionary.txt in the current\n"
    "                          directory); given again, the lists are used as one\n"
    "  -p, --personal=FILE     read FILE as one more word list, and add to it the\n"
    "                          words chosen with a (created if missing); without\n"
    "                          -p and -d, a adds to ./Dictionary.txt\n"
    "\n"
    "Writing:\n"
    "  -b, --backup            keep each original FILE as FILE.bak\n"
    "      --apply=FIXES       without a terminal: apply the corrections in FIXES\n"
    "                          (- for standard input), lines as\n"
    "                          spellcheck-list --column -H -S1 writes them,\n"
    "                          FILE:LINE:COLUMN:word: replacement; a FILE where\n"
    "                          any line no longer matches is left untouched\n"
    "\n"
    "Miscellaneous:\n"
    "      --help              display this help and exit\n"
    "      --version           output version information and exit\n"
    "\n"
    "Exit status is 0 when every FILE was done, 1 if one could not be read or\n"
    "written (or was left by x, or its FIXES did not match), and 2 for a bad\n"
    "option, a word list that cannot be read, or no terminal without --apply.\n"
    "\n"
    "See spellcheck-fix(1) for the whole story (man spellcheck-fix; on Windows,\n"
    "README.txt beside the program).\n";

// SPELLCHECK_VERSION has to be a string literal, since it is joined to its neighbours by literal
// concatenation.
const char kFixVersion[] =
    "spellcheck-fix (spellcheck) " SPELLCHECK_VERSION "\n"
    "Copyright (c) 2026 The spellcheck authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n";

namespace {

enum class takes { nothing, argument };
struct long_option {
  const char* name;
  char short_name;
  takes argument;
};
// A short_name of 0 means that there is only the long form. A new row also needs its case or name
// in take(), or the option is accepted and has no effect.
constexpr long_option kOptions[] = {
    {"dictionary", 'd', takes::argument}, {"personal", 'p', takes::argument},
    {"backup", 'b', takes::nothing},      {"apply", 0, takes::argument},
    {"help", 0, takes::nothing},          {"version", 0, takes::nothing},
};

bool bad(const std::string& what) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kFixName,
               what.c_str(), kFixName);
  return false;
}

// `value` is null for an option that takes no argument. A repeated -d adds to the list, while the
// last -p or --apply replaces the one before.
void take(fix_options& chosen, const long_option& option, const char* value) {
  switch (option.short_name) {
    case 'd': chosen.dictionaries.push_back(value); return;
    case 'p': chosen.personal = value; return;
    case 'b': chosen.backup = true; return;
    default: break;
  }
  const std::string name = option.name;
  if (name == "apply") chosen.apply = value;
  if (name == "help") chosen.help = true;
  if (name == "version") chosen.version = true;
}

}  // namespace

bool parse_fix_options(int argc, char** argv, fix_options& chosen) {
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone "-" and an empty word both count as a FILE.
    if (only_files || arg[0] != '-' || arg[1] == '\0') {
      chosen.files.push_back(arg);
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      only_files = true;
      continue;
    }
    if (arg[1] == '-') {
      const char* name = arg + 2;
      const char* equals = std::strchr(name, '=');
      const std::size_t length = equals != nullptr ? static_cast<std::size_t>(equals - name)
                                                   : std::strlen(name);
      const long_option* found = nullptr;
      int matches = 0;
      for (const long_option& option : kOptions) {
        // Only the characters before any '=' are compared, so "--dict=x" finds "dictionary".
        // "--=x" has length 0, matches every row and is refused as ambiguous.
        if (std::strncmp(option.name, name, length) != 0) continue;
        // A name given in full wins over longer names that begin with it, whatever was counted
        // before.
        if (std::strlen(option.name) == length) {
          found = &option;
          matches = 1;
          break;
        }
        found = &option;
        ++matches;
      }
      const std::string given(arg, static_cast<std::size_t>(name - arg) + length);
      if (matches == 0) return bad("unrecognized option '" + given + "'");
      if (matches > 1) return bad("option '" + given + "' is ambiguous");
      if (found->argument == takes::nothing) {
        if (equals != nullptr)
          return bad("option '--" + std::string(found->name) + "' doesn't allow an argument");
        take(chosen, *found, nullptr);
      } else if (equals != nullptr) {
        // "--apply=" gives an empty argument, which is not a missing one.
        take(chosen, *found, equals + 1);
      } else if (i + 1 < argc) {
        // The next word is taken whatever it looks like, even "--" or one that starts with a dash.
        take(chosen, *found, argv[++i]);
      } else {
        return bad("option '--" + std::string(found->name) + "' requires an argument");
      }
      continue;
    }
    // In "-bd LIST", b sets the backup and d, last in its group, takes LIST. In "-dLIST" the
    // argument is the rest of the word; an '=' there would be part of it.
    for (const char* group = arg + 1; *group != '\0'; ++group) {
      const long_option* found = nullptr;
      for (const long_option& option : kOptions)
        if (option.short_name != 0 && option.short_name == *group) found = &option;
      if (found == nullptr) return bad(std::string("invalid option -- '") + *group + "'");
      if (found->argument == takes::nothing) {
        take(chosen, *found, nullptr);
        continue;
      }
      if (group[1] != '\0') {
        take(chosen, *found, group + 1);
      } else if (i + 1 < argc) {
        take(chosen, *found, argv[++i]);
      } else {
        return bad(std::string("option requires an argument -- '") + *group + "'");
      }
      // The argument used up the rest of the group, so its letters must not be read as options.
      break;
    }
  }
  // Help and version need no FILE, but a bad option anywhere before "--" has already been refused.
  if (chosen.help || chosen.version) return true;
  if (chosen.apply != nullptr && !chosen.files.empty())
    return bad("--apply takes its files from FIXES: no FILE with it");
  if (chosen.apply == nullptr && chosen.files.empty()) return bad("no FILE to correct");
  return true;
}
