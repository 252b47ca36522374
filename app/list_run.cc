// spellcheck-list: the tokens that spellcheck counts, one per line, for
// pipes and scripts. The same word list, the same scan and the same lookup
// as spellcheck (with a listing sink in place of the count), so that its
// lines and spellcheck's count always agree; only the way of running it
// differs: options and files on the command line, no pause, grep's exit
// statuses and messages on standard error.
//
// Nothing here allocates: operands are gathered in argv itself, output goes
// through one static buffer, so a run that meets a memory shortage still
// reports it and ends with its status.
#include "app/runs.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/console.h"
#include "app/list_sink.h"
#include "checking/check_file.h"
#include "dictionary/dictionary.h"

#ifndef SPELLCHECK_VERSION
#error "the build defines SPELLCHECK_VERSION"
#endif

namespace {

constexpr char kName[] = "spellcheck-list";
constexpr char kStandardInput[] = "(standard input)";

constexpr char kUsage[] =
    "Usage: spellcheck-list [OPTION]... [FILE]...\n"
    "Write each word of each FILE that the word list does not contain, one per\n"
    "line, as it stands in the document: the words that spellcheck counts.\n"
    "With two or more files, each line starts with the file's name and a colon.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -d, --dictionary=FILE  read the word list from FILE\n"
    "                         (default: Dictionary.txt in the current directory)\n"
    "  -n, --line-number      start each line with the word's line number\n"
    "  -c, --count            write only the number of missing words per file\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "A word longer than 64 bytes is written as its first 64 bytes (up to 3 fewer,\n"
    "so as not to split a UTF-8 character) followed by \"...\".\n"
    "\n"
    "Exit status is 0 if no word is missing, 1 if some are, and 2 if an error\n"
    "occurred (a file that cannot be read, a memory shortage, a bad option, a\n"
    "failed write).\n";

constexpr char kVersion[] =
    "spellcheck-list (spellcheck) " SPELLCHECK_VERSION "\n"
    "Copyright (c) 2026 The spellcheck authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n";

// Standard output through one buffer of our own, so that every failed write
// is seen where it happens (stdout itself is unbuffered) and ends the run.
class output {
 public:
  explicit output(bool each_line) : each_line_(each_line) {}

  void write(const char* bytes, std::size_t size) {
    if (failed_) return;
    if (size > sizeof buffer_ - used_) flush();
    if (size > sizeof buffer_) {
      put(bytes, size);
      return;
    }
    std::memcpy(buffer_ + used_, bytes, size);
    used_ += size;
  }
  void write(const char* text) { write(text, std::strlen(text)); }
  // A line is complete: on a terminal a person sees it at once.
  void end_line() {
    write("\n", 1);
    if (each_line_) flush();
  }
  void flush() {
    if (used_ == 0 || failed_) return;
    const std::size_t used = used_;
    used_ = 0;
    put(buffer_, used);
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  void put(const char* bytes, std::size_t size) {
    errno = 0;
    if (std::fwrite(bytes, 1, size, stdout) == size) return;
    failed_ = true;
    error_ = errno != 0 ? errno : EIO;
  }

  static char buffer_[1 << 16];
  std::size_t used_ = 0;
  const bool each_line_;
  bool failed_ = false;
  int error_ = 0;
};

char output::buffer_[1 << 16];

void write_number(output& out, std::uint64_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.write(digits, static_cast<std::size_t>(end - digits));
}

void complain(const char* name, int error) {
  std::fprintf(stderr, "%s: %s: %s\n", kName, name, std::strerror(error));
}

// GNU getopt's words: "invalid option -- 'x'", "unrecognized option '--frob'".
void complain_of_option(const char* what, const char* option) {
  std::fprintf(stderr, "%s: %s'%s'\n", kName, what, option);
}

struct options {
  const char* dictionary = "Dictionary.txt";
  bool line_numbers = false;
  bool count_only = false;
  bool help = false;
  bool version = false;
  int operands = 0;  // gathered at argv[1..operands]
};

struct long_option {
  const char* name;
  char short_name;  // the short option it stands for, or 0
  bool takes_argument;
};

constexpr long_option kLongOptions[] = {
    {"dictionary", 'd', true}, {"line-number", 'n', false}, {"count", 'c', false},
    {"help", 0, false},        {"version", 0, false},
};

// Sets the option `short_name` (or the long-only `long_name`) with its
// argument, if any.
void set_option(options& chosen, char short_name, const char* long_name, const char* argument) {
  switch (short_name) {
    case 'd': chosen.dictionary = argument; return;
    case 'n': chosen.line_numbers = true; return;
    case 'c': chosen.count_only = true; return;
    default: break;
  }
  if (std::strcmp(long_name, "help") == 0) chosen.help = true;
  if (std::strcmp(long_name, "version") == 0) chosen.version = true;
}

// GNU's rules: options and operands in any order, "--" ends the options, "-"
// is an operand, short options may be grouped (-nc) and take an argument
// joined or as the next word (-dFILE, -d FILE), long ones may be shortened
// to any prefix (--line) and take theirs after "=" or as the next word.
// --help and --version end the parsing where they stand, as a bad option
// does. Operands are moved, in order, to the front of argv. False on a bad
// option, after saying why.
bool parse_options(int argc, char** argv, options& chosen) {
  bool only_operands = false;
  for (int i = 1; i < argc; ++i) {
    char* arg = argv[i];
    if (only_operands || arg[0] != '-' || arg[1] == '\0') {
      argv[++chosen.operands] = arg;
      continue;
    }
    if (arg[1] == '-' && arg[2] == '\0') {
      only_operands = true;
      continue;
    }
    if (arg[1] == '-') {
      const char* name = arg + 2;
      const char* equals = std::strchr(name, '=');
      const std::size_t length =
          equals != nullptr ? static_cast<std::size_t>(equals - name) : std::strlen(name);
      const long_option* found = nullptr;
      for (const long_option& o : kLongOptions)
        if (length > 0 && std::strncmp(o.name, name, length) == 0 && found == nullptr) found = &o;
      if (found == nullptr) {
        complain_of_option("unrecognized option ", arg);
        return false;
      }
      const char* argument = nullptr;
      if (found->takes_argument) {
        if (equals != nullptr) {
          argument = equals + 1;
        } else if (i + 1 < argc) {
          argument = argv[++i];
        } else {
          std::fprintf(stderr, "%s: option '--%s' requires an argument\n", kName, found->name);
          return false;
        }
      } else if (equals != nullptr) {
        std::fprintf(stderr, "%s: option '--%s' doesn't allow an argument\n", kName, found->name);
        return false;
      }
      set_option(chosen, found->short_name, found->name, argument);
      if (chosen.help || chosen.version) return true;
      continue;
    }
    for (char* p = arg + 1; *p != '\0'; ++p) {
      if (*p == 'n' || *p == 'c') {
        set_option(chosen, *p, "", nullptr);
      } else if (*p == 'd') {
        if (p[1] != '\0') {
          set_option(chosen, 'd', "", p + 1);
        } else if (i + 1 < argc) {
          set_option(chosen, 'd', "", argv[++i]);
        } else {
          const char option[] = {*p, '\0'};
          complain_of_option("option requires an argument -- ", option);
          return false;
        }
        break;
      } else {
        const char option[] = {*p, '\0'};
        complain_of_option("invalid option -- ", option);
        return false;
      }
    }
  }
  return true;
}

// What the scan tells each missing token to: a line of output.
struct listing {
  output* out;
  const char* name;  // the file's name, when lines start with one
  bool line_numbers;
};

bool list_token(void* context, const missing_token& token) {
  const listing& l = *static_cast<const listing*>(context);
  output& out = *l.out;
  if (l.name != nullptr) {
    out.write(l.name);
    out.write(":", 1);
  }
  if (l.line_numbers) {
    write_number(out, token.line);
    out.write(":", 1);
  }
  out.write(token.bytes, token.size);
  if (token.shortened) out.write("...", 3);
  out.end_line();
  return !out.failed();
}

// What was listed from one read goes out before the next read, which may
// wait for a pipe's writer.
void list_read_done(void* context) { static_cast<const listing*>(context)->out->flush(); }

// Checks one document, listing or counting what is missing; false on an
// error, after saying what it was. The file is "-" for standard input.
bool check_one(const char* file, bool show_name, const options& chosen,
               std::string_view dictionary_text, output& out, std::int64_t& missing) {
  const bool standard_input = std::strcmp(file, "-") == 0;
  const char* name = standard_input ? kStandardInput : file;
  listing l{&out, show_name ? name : nullptr, chosen.line_numbers};
  document_check check;
  text_reader input;
  bool opened = true;
  if (standard_input) {
    // A second "-" reads on after an end of file, as cat does.
    std::clearerr(stdin);
    input.read_from(stdin);
  } else if (!input.open(file)) {
    opened = false;
    check.error = errno;
  }
  if (opened) {
    // One token buffer for every file, so that the longest token of any of
    // them is all the memory a run needs for it.
    static token_buffer tokens;
    if (chosen.count_only) {
      counting_sink count;
      check = check_file(input, dictionary_text, count, tokens, {}, cut_token::dropped);
    } else {
      check = list_document(input, dictionary_text, {list_token, &l, list_read_done}, tokens);
    }
  }
  if (!check.opened) {
    out.flush();
    complain(name, check.error);
    return false;
  }
  missing += check.issue_count;
  if (out.failed()) return false;
  if (chosen.count_only) {
    if (show_name) {
      out.write(name);
      out.write(":", 1);
    }
    write_number(out, static_cast<std::uint64_t>(check.issue_count));
    out.end_line();
  }
  out.flush();
  if (check.complete) return true;
  if (check.error != 0) complain(name, check.error);
  return false;
}

// A write that failed ends the run. A reader that went away (a closed pipe)
// chose to stop reading, which needs no message; any other failure does.
int write_failure(const output& out) {
  if (out.error() != EPIPE)
    std::fprintf(stderr, "%s: write error: %s\n", kName, std::strerror(out.error()));
  return 2;
}

}  // namespace

int list_run(int argc, char** argv) {
  // Our buffer is the only one, so that a failed write is seen at once.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  options chosen;
  if (!parse_options(argc, argv, chosen)) return 2;
  output out(output_is_terminal());
  if (chosen.help || chosen.version) {
    out.write(chosen.help ? kUsage : kVersion);
    out.flush();
    return out.failed() ? write_failure(out) : 0;
  }

  // A listing against part of a word list would name words that are in it.
  const dictionary_load loaded = load_dictionary_file(chosen.dictionary);
  if (!loaded.complete) {
    complain(chosen.dictionary, loaded.error != 0 ? loaded.error : EIO);
    return 2;
  }

  bool failed = false;
  std::int64_t missing = 0;
  static char standard_input[] = "-";
  char* const only_input[] = {standard_input};
  char* const* files = chosen.operands == 0 ? only_input : argv + 1;
  const int file_count = chosen.operands == 0 ? 1 : chosen.operands;
  for (int i = 0; i < file_count; ++i) {
    if (!check_one(files[i], file_count > 1, chosen, loaded.dictionary_text, out, missing))
      failed = true;
    if (out.failed()) return write_failure(out);
  }
  out.flush();
  if (out.failed()) return write_failure(out);
  return failed ? 2 : missing > 0 ? 1 : 0;
}
