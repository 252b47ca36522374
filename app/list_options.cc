/*
 * Turns argv into a list_options and answers whether name patterns leave out a file or a
 * directory. Reading goes through argument_reader, whose next() gives one operand, option or error
 * at a time and looks options up in kOptions. parse_options() makes one full reading and keeps
 * flags and counts; file_left_out() and directory_left_out() read argv afresh on each call, so
 * patterns need no storage. Those two pass over bad items, so parse_options() should have accepted
 * the command line first.
 */
#include "app/list_options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/glob.h"
#include "app/list_output.h"
#include "dictionary/suggest.h"
#include "platform/directory.h"

#ifndef SPELLCHECK_VERSION
#error "the build defines SPELLCHECK_VERSION"
#endif

const char kListUsage[] =
    "Usage: spellcheck-list [OPTION]... [FILE]...\n"
    "Write each word of each FILE that the word list does not contain, one per\n"
    "line, as it stands in the document: the words that spellcheck counts.\n"
    "With two or more files, each line starts with the file's name and a colon.\n"
    "With no FILE, read standard input (with -r, the working directory); a FILE\n"
    "of - is standard input.\n"
    "\n"
    "Word list:\n"
    "  -d, --dictionary=FILE      read the word list from FILE, - for standard\n"
    "                             input (default: Dictionary.txt in the current\n"
    "                             directory); given again, the lists are used\n"
    "                             as one, in the order given\n"
    "\n"
    "Output:\n"
    "  -n, --line-number          start each line with the word's line number\n"
    "      --column               start each line with the word's line number and\n"
    "                             column, the byte of the line it starts at,\n"
    "                             from 1: LINE:COLUMN:word\n"
    "  -S, --suggest[=N]          follow each word with up to N corrections from\n"
    "                             the word list (1 to 20, default 5), best first:\n"
    "                             word: first, second (none: \"word: \")\n"
    "  -c, --count                write only the number of missing words per file\n"
    "  -l, --files-with-matches   write only the names of the files with a\n"
    "                             missing word\n"
    "  -L, --files-without-match  write only the names of the files without one\n"
    "  -q, --quiet, --silent      write nothing: the exit status tells, and the\n"
    "                             run ends at the first missing word\n"
    "  -H, --with-filename        start each line with the file's name\n"
    "  -h, --no-filename          never start a line with the file's name\n"
    "\n"
    "Files:\n"
    "  -r, --recursive            read every file below each directory FILE, in\n"
    "                             byte order of their paths; symbolic links are\n"
    "                             followed only when they are FILEs\n"
    "      --exclude=GLOB         skip files whose name matches GLOB (wildcards\n"
    "                             *, ?, [...]; \\ quotes one)\n"
    "      --include=GLOB         read only files whose name matches GLOB; of\n"
    "                             contradictory --include and --exclude, the\n"
    "                             last that matches wins\n"
    "      --exclude-dir=GLOB     skip directories whose name matches GLOB\n"
    "\n"
    "Miscellaneous:\n"
    "  -s, --no-messages          say nothing of documents that cannot be read\n"
    "      --help                 display this help and exit\n"
    "      --version              output version information and exit\n"
    "\n"
    "A word longer than 64 bytes is written as its first 64 bytes (up to 3 fewer,\n"
    "so as not to split a UTF-8 character) followed by \"...\".\n"
    "\n"
    "Exit status is 0 if no word is missing, 1 if some are, and 2 if an error\n"
    "occurred (a file that cannot be read, a memory shortage, a bad option, a\n"
    "failed write). With -q, a missing word gives 1 even after an error.\n"
    "\n"
    "See spellcheck-list(1) for the whole story (man spellcheck-list; on Windows,\n"
    "README.txt beside the program).\n";

const char kListVersion[] =
    "spellcheck-list (spellcheck) " SPELLCHECK_VERSION "\n"
    "Copyright (c) 2026 The spellcheck authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n";

namespace {

// Rows with the same id are two spellings of one option, which the prefix search does not count as
// ambiguous. A short name of 0 never matches, because next_short() is entered only with a nonzero
// byte left in the group.
constexpr known_option kOptions[] = {
    {'d', "dictionary", option_id::dictionary, option_takes::argument},
    {'n', "line-number", option_id::line_number, option_takes::nothing},
    {0, "column", option_id::column, option_takes::nothing},
    {'c', "count", option_id::count, option_takes::nothing},
    {'l', "files-with-matches", option_id::files_with_missing, option_takes::nothing},
    {'L', "files-without-match", option_id::files_without_missing, option_takes::nothing},
    {'q', "quiet", option_id::quiet, option_takes::nothing},
    {0, "silent", option_id::quiet, option_takes::nothing},
    {'H', "with-filename", option_id::with_filename, option_takes::nothing},
    {'h', "no-filename", option_id::no_filename, option_takes::nothing},
    {'s', "no-messages", option_id::no_messages, option_takes::nothing},
    {'r', "recursive", option_id::recursive, option_takes::nothing},
    {0, "exclude", option_id::exclude, option_takes::argument},
    {0, "include", option_id::include, option_takes::argument},
    {0, "exclude-dir", option_id::exclude_dir, option_takes::argument},
    {'S', "suggest", option_id::suggest, option_takes::optional_argument},
    {0, "help", option_id::help, option_takes::nothing},
    {0, "version", option_id::version, option_takes::nothing},
};

// GNU's second line after a bad option.
void suggest_help() {
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kListName);
}

// The N of --suggest=N, 1 to kMostCorrections; kDefaultCorrections when
// none is given.
constexpr std::size_t kDefaultCorrections = 5;
// Leaves `corrections` untouched on failure. A null value means that -S or --suggest stood alone,
// while an empty one (--suggest=) is a value and is refused.
bool read_corrections(const char* value, std::size_t& corrections) {
  if (value == nullptr) {
    corrections = kDefaultCorrections;
    return true;
  }
  std::size_t n = 0;
  const char* end = value + std::strlen(value);
  const std::from_chars_result read = std::from_chars(value, end, n);
  // For an unsigned number from_chars takes no sign or leading space and stops at the first
  // non-digit: "+3" and "" fail by ec, as does a number too large, and "5x" fails because ptr
  // stops short of end. 0 is refused because in list_options it means that no corrections are
  // wanted.
  if (read.ec != std::errc() || read.ptr != end || n < 1 || n > kMostCorrections) {
    std::fprintf(stderr, "%s: invalid number of corrections: '%s' (from 1 to %u)\n", kListName,
                 value, static_cast<unsigned>(kMostCorrections));
    return false;
  }
  corrections = n;
  return true;
}

}  // namespace

list_argument argument_reader::next() {
  // A group is finished before argv moves on: for -nc the first call returns n and leaves group_
  // at "c", the second returns c and leaves it at the terminator, and the third goes to the next
  // argument.
  if (group_ != nullptr && *group_ != '\0') return next_short();
  group_ = nullptr;
  if (at_ >= argc_) return {list_argument::end};
  const char* arg = argv_[at_++];
  if (only_operands_ || arg[0] != '-' || arg[1] == '\0')
    return {list_argument::operand, nullptr, arg};
  // Only the first "--" is swallowed. The call below recurses once at most, since only_operands_
  // then makes whatever follows an operand, a second "--" included.
  if (arg[1] == '-' && arg[2] == '\0') {
    only_operands_ = true;
    return next();
  }
  if (arg[1] == '-') return next_long(arg);
  group_ = arg + 1;
  return next_short();
}

list_argument argument_reader::next_short() {
  const char name = *group_++;
  for (const known_option& o : kOptions) {
    if (o.short_name != name) continue;
    if (o.argument == option_takes::nothing) return {list_argument::option, &o};
    // The rest of the group is the value, so -ndFILE gives n and then d with FILE, and -Sn gives S
    // the value "n", which read_corrections() refuses. Clearing group_ keeps those bytes from
    // being read as options too.
    const char* value = group_;
    group_ = nullptr;
    if (*value != '\0') return {list_argument::option, &o, value};
    if (o.argument == option_takes::optional_argument) return {list_argument::option, &o};
    // The next word is taken whatever it looks like, so in "-d -n" the word list is named -n; at_
    // moves past it so that it is not met again.
    if (at_ < argc_) return {list_argument::option, &o, argv_[at_++]};
    std::fprintf(stderr, "%s: option requires an argument -- '%c'\n", kListName, name);
    return {list_argument::bad};
  }
  std::fprintf(stderr, "%s: invalid option -- '%c'\n", kListName, name);
  return {list_argument::bad};
}

list_argument argument_reader::next_long(const char* arg) {
  const char* name = arg + 2;
  const char* equals = std::strchr(name, '=');
  // The name ends at the first "=", so a value may hold more of them: --exclude=a=b has a name of
  // length 7 and the value "a=b".
  const std::size_t length =
      equals != nullptr ? static_cast<std::size_t>(equals - name) : std::strlen(name);
  // A whole name is that option even when it begins another; a prefix must
  // stand for one option only (--quiet and --silent are one).
  const known_option* found = nullptr;
  bool ambiguous = false;
  for (const known_option& o : kOptions) {
    // A length of 0 comes from an argument such as "--=x"; strncmp would call it a prefix of every
    // name, so it is kept out and ends as unrecognized.
    if (o.long_name == nullptr || length == 0 || std::strncmp(o.long_name, name, length) != 0)
      continue;
    if (o.long_name[length] == '\0') {
      found = &o;
      ambiguous = false;
      break;
    }
    // The search goes on after a clash because a whole name may still follow. --col fits column
    // alone, --co fits column and count and is ambiguous, and --exclude stops at its own row
    // before exclude-dir is looked at.
    if (found == nullptr)
      found = &o;
    else if (found->id != o.id)
      ambiguous = true;
  }
  if (found == nullptr) {
    std::fprintf(stderr, "%s: unrecognized option '%s'\n", kListName, arg);
    return {list_argument::bad};
  }
  if (ambiguous) {
    std::fprintf(stderr, "%s: option '%s' is ambiguous; possibilities:", kListName, arg);
    for (const known_option& o : kOptions)
      if (o.long_name != nullptr && std::strncmp(o.long_name, name, length) == 0)
        std::fprintf(stderr, " '--%s'", o.long_name);
    std::fputc('\n', stderr);
    return {list_argument::bad};
  }
  if (found->argument == option_takes::nothing) {
    if (equals == nullptr) return {list_argument::option, found};
    std::fprintf(stderr, "%s: option '--%s' doesn't allow an argument\n", kListName,
                 found->long_name);
    return {list_argument::bad};
  }
  // An empty value after the sign still counts, so "--dictionary=" gives "" and does not take the
  // next word.
  if (equals != nullptr) return {list_argument::option, found, equals + 1};
  if (found->argument == option_takes::optional_argument) return {list_argument::option, found};
  if (at_ < argc_) return {list_argument::option, found, argv_[at_++]};
  std::fprintf(stderr, "%s: option '--%s' requires an argument\n", kListName, found->long_name);
  return {list_argument::bad};
}

namespace {

// Whether `pattern` matches `name`: on the command line, its whole or any
// part of it that starts after a separator with a name's first byte; below
// a directory, the name, which is all there is.
bool name_matches(std::string_view pattern, std::string_view name, bool command_line) {
  if (glob_matches(pattern, name)) return true;
  if (!command_line) return false;
  // Starting at 1 keeps name[at - 1] in range, and an empty name never enters the loop. In "a//b"
  // only "b" is tried as a part, since "/b" starts with a separator.
  for (std::size_t at = 1; at < name.size(); ++at)
    if (is_path_separator(name[at - 1]) && !is_path_separator(name[at]) &&
        glob_matches(pattern, name.substr(at)))
      return true;
  return false;
}

}  // namespace

bool file_left_out(int argc, char** argv, const char* name, bool command_line) {
  bool first_is_include = false, seen = false, left_out = false, decided = false;
  argument_reader reader(argc, argv);
  for (list_argument a = reader.next(); a.kind != list_argument::end; a = reader.next()) {
    if (a.kind != list_argument::option) continue;
    const option_id id = a.given->id;
    if (id != option_id::exclude && id != option_id::include) continue;
    if (!seen) first_is_include = id == option_id::include;
    seen = true;
    if (name_matches(a.value, name, command_line)) {
      left_out = id == option_id::exclude;
      decided = true;
    }
  }
  return decided ? left_out : first_is_include;
}

bool directory_left_out(int argc, char** argv, const char* name, bool command_line) {
  argument_reader reader(argc, argv);
  for (list_argument a = reader.next(); a.kind != list_argument::end; a = reader.next()) {
    if (a.kind != list_argument::option || a.given->id != option_id::exclude_dir) continue;
    // "build//" becomes "build", while "/" keeps its one byte, so trimming never makes a pattern
    // empty.
    std::string_view pattern = a.value;
    while (pattern.size() > 1 && pattern.back() == '/') pattern.remove_suffix(1);
    if (name_matches(pattern, name, command_line)) return true;
  }
  return false;
}

bool is_standard_input(const char* file) { return std::strcmp(file, "-") == 0; }

// Expects `chosen` freshly made, as it adds to the counts and resets nothing; after false it may
// be partly filled. --help and --version are merely noted, so a bad option after them still gives
// false.
bool parse_options(int argc, char** argv, list_options& chosen) {
  // These three are kept apart until all options are read, because their rank does not depend on
  // their order. For "-L -c -l", files ends as files_with_missing and count is true, and the
  // choice at the end takes files.
  bool quiet = false, count = false;
  list_report files = list_report::lines;
  argument_reader reader(argc, argv);
  for (list_argument a = reader.next(); a.kind != list_argument::end; a = reader.next()) {
    if (a.kind == list_argument::bad) {
      suggest_help();
      return false;
    }
    if (a.kind == list_argument::operand) {
      if (chosen.operands++ == 0) chosen.first_operand = a.value;
      continue;
    }
    switch (a.given->id) {
      case option_id::dictionary:
        ++chosen.dictionaries;
        break;
      case option_id::line_number: chosen.line_numbers = true; break;
      // Sets both, so the line number is asked for even without -n, and no later option clears
      // either.
      case option_id::column: chosen.columns = chosen.line_numbers = true; break;
      case option_id::count: count = true; break;
      case option_id::files_with_missing: files = list_report::files_with_missing; break;
      case option_id::files_without_missing: files = list_report::files_without_missing; break;
      case option_id::quiet: quiet = true; break;
      case option_id::with_filename: chosen.names = list_options::names::always; break;
      case option_id::no_filename: chosen.names = list_options::names::never; break;
      case option_id::no_messages: chosen.no_messages = true; break;
      case option_id::recursive: chosen.recursive = true; break;
      case option_id::exclude:
      case option_id::include: chosen.file_patterns = true; break;
      case option_id::exclude_dir: chosen.directory_patterns = true; break;
      case option_id::suggest:
        if (!read_corrections(a.value, chosen.corrections)) {
          suggest_help();
          return false;
        }
        break;
      case option_id::help: chosen.help = true; break;
      case option_id::version: chosen.version = true; break;
    }
  }
  chosen.what = quiet                         ? list_report::quiet
                : files != list_report::lines ? files
                : count                       ? list_report::count
                                              : list_report::lines;
  return true;
}

