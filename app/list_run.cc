// spellcheck-list: the tokens that spellcheck counts, one per line, for
// pipes and scripts. The same word list, the same scan and the same lookup
// as spellcheck (with a listing sink in place of the count), so that its
// lines and spellcheck's count always agree; only the way of running it
// differs: options and files on the command line as grep takes them, no
// pause, grep's exit statuses and messages on standard error.
//
// Nothing here allocates but the word list and, with -r, the names of the
// files below a directory: options are read from argv where they stand,
// output goes through one static buffer, so a run that meets a memory
// shortage still reports it and ends with its status.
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
#include "platform/directory.h"
#include "platform/same_file.h"

#ifndef SPELLCHECK_VERSION
#error "the build defines SPELLCHECK_VERSION"
#endif

namespace {

constexpr char kName[] = "spellcheck-list";
constexpr char kStandardInput[] = "(standard input)";
constexpr char kDefaultDictionary[] = "Dictionary.txt";

constexpr char kUsage[] =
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
    "failed write). With -q, a missing word gives 1 even after an error.\n";

constexpr char kVersion[] =
    "spellcheck-list (spellcheck) " SPELLCHECK_VERSION "\n"
    "Copyright (c) 2026 The spellcheck authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n";

// Standard output through one buffer of our own, so that every failed write
// is seen where it happens (stdout itself is unbuffered) and ends the run.
class output {
 public:
  output(bool each_line, bool names_on_console)
      : each_line_(each_line), names_on_console_(names_on_console) {}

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
  // A file's name, as a console shows names where it needs them as text.
  void write_name(const char* name) {
    if (names_on_console_) {
      flush();
      if (failed_ || write_name_on_console(stdout, name)) return;
    }
    write(name);
  }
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
    error_ = output_write_error(errno != 0 ? errno : EIO);
  }

  static char buffer_[1 << 16];
  std::size_t used_ = 0;
  const bool each_line_;
  const bool names_on_console_;
  bool failed_ = false;
  int error_ = 0;
};

char output::buffer_[1 << 16];

void write_number(output& out, std::uint64_t value) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.write(digits, static_cast<std::size_t>(end - digits));
}

// "spellcheck-list: NAME: REASON", the name as a console shows names.
void complain(const char* name, const char* reason) {
  static const bool on_console = is_windows_console(stderr);
  if (!on_console) {
    std::fprintf(stderr, "%s: %s: %s\n", kName, name, reason);
    return;
  }
  std::fprintf(stderr, "%s: ", kName);
  if (!write_name_on_console(stderr, name)) std::fputs(name, stderr);
  std::fprintf(stderr, ": %s\n", reason);
}

void complain(const char* name, int error) { complain(name, std::strerror(error)); }

// ---------------------------------------------------------------------------
// The command line, read as GNU getopt_long reads it: options and operands in
// any order, "--" ends the options, "-" is an operand, short options may be
// grouped (-nc) and take an argument joined or as the next word (-dFILE,
// -d FILE), long ones may be shortened to any prefix that names one option
// (--line) and take theirs after "=" or as the next word.

enum class option_id {
  dictionary,
  line_number,
  column,
  count,
  files_with_missing,
  files_without_missing,
  quiet,
  with_filename,
  no_filename,
  no_messages,
  recursive,
  suggest,
  help,
  version,
};

// An optional argument is only ever joined to its option (-S3,
// --suggest=3), so that the word after it stays an operand.
enum class takes { nothing, argument, optional_argument };

struct known_option {
  char short_name;        // 0 for a long option alone
  const char* long_name;  // nullptr for a short option alone
  option_id id;
  takes argument;
};

constexpr known_option kOptions[] = {
    {'d', "dictionary", option_id::dictionary, takes::argument},
    {'n', "line-number", option_id::line_number, takes::nothing},
    {0, "column", option_id::column, takes::nothing},
    {'c', "count", option_id::count, takes::nothing},
    {'l', "files-with-matches", option_id::files_with_missing, takes::nothing},
    {'L', "files-without-match", option_id::files_without_missing, takes::nothing},
    {'q', "quiet", option_id::quiet, takes::nothing},
    {0, "silent", option_id::quiet, takes::nothing},
    {'H', "with-filename", option_id::with_filename, takes::nothing},
    {'h', "no-filename", option_id::no_filename, takes::nothing},
    {'s', "no-messages", option_id::no_messages, takes::nothing},
    {'r', "recursive", option_id::recursive, takes::nothing},
    {'S', "suggest", option_id::suggest, takes::optional_argument},
    {0, "help", option_id::help, takes::nothing},
    {0, "version", option_id::version, takes::nothing},
};

// One thing the command line says.
struct argument {
  enum kind_of { operand, option, bad, end } kind;
  const known_option* given = nullptr;  // the option given
  const char* value = nullptr;  // the operand, or the option's argument
};

// GNU's second line after a bad option.
void suggest_help() {
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kName);
}

// Reads the command line from its start each time one is made, so that the
// options can be read in full before any acts, and the operands and word
// lists then found where they stand, without a copy. A bad option is said on
// standard error, in getopt's words, as it is met.
class argument_reader {
 public:
  argument_reader(int argc, char** argv) : argc_(argc), argv_(argv) {}
  argument next();

 private:
  argument next_short();
  argument next_long(const char* arg);

  const int argc_;
  char** const argv_;
  int at_ = 1;
  const char* group_ = nullptr;  // the rest of a group of short options
  bool only_operands_ = false;
};

argument argument_reader::next() {
  if (group_ != nullptr && *group_ != '\0') return next_short();
  group_ = nullptr;
  if (at_ >= argc_) return {argument::end};
  const char* arg = argv_[at_++];
  if (only_operands_ || arg[0] != '-' || arg[1] == '\0') return {argument::operand, nullptr, arg};
  if (arg[1] == '-' && arg[2] == '\0') {
    only_operands_ = true;
    return next();
  }
  if (arg[1] == '-') return next_long(arg);
  group_ = arg + 1;
  return next_short();
}

argument argument_reader::next_short() {
  const char name = *group_++;
  for (const known_option& o : kOptions) {
    if (o.short_name != name) continue;
    if (o.argument == takes::nothing) return {argument::option, &o};
    const char* value = group_;
    group_ = nullptr;
    if (*value != '\0') return {argument::option, &o, value};
    if (o.argument == takes::optional_argument) return {argument::option, &o};
    if (at_ < argc_) return {argument::option, &o, argv_[at_++]};
    std::fprintf(stderr, "%s: option requires an argument -- '%c'\n", kName, name);
    return {argument::bad};
  }
  std::fprintf(stderr, "%s: invalid option -- '%c'\n", kName, name);
  return {argument::bad};
}

argument argument_reader::next_long(const char* arg) {
  const char* name = arg + 2;
  const char* equals = std::strchr(name, '=');
  const std::size_t length =
      equals != nullptr ? static_cast<std::size_t>(equals - name) : std::strlen(name);
  // A whole name is that option even when it begins another; a prefix must
  // stand for one option only (--quiet and --silent are one).
  const known_option* found = nullptr;
  bool ambiguous = false;
  for (const known_option& o : kOptions) {
    if (o.long_name == nullptr || length == 0 || std::strncmp(o.long_name, name, length) != 0)
      continue;
    if (o.long_name[length] == '\0') {
      found = &o;
      ambiguous = false;
      break;
    }
    if (found == nullptr)
      found = &o;
    else if (found->id != o.id)
      ambiguous = true;
  }
  if (found == nullptr) {
    std::fprintf(stderr, "%s: unrecognized option '%s'\n", kName, arg);
    return {argument::bad};
  }
  if (ambiguous) {
    std::fprintf(stderr, "%s: option '%s' is ambiguous; possibilities:", kName, arg);
    for (const known_option& o : kOptions)
      if (o.long_name != nullptr && std::strncmp(o.long_name, name, length) == 0)
        std::fprintf(stderr, " '--%s'", o.long_name);
    std::fputc('\n', stderr);
    return {argument::bad};
  }
  if (found->argument == takes::nothing) {
    if (equals == nullptr) return {argument::option, found};
    std::fprintf(stderr, "%s: option '--%s' doesn't allow an argument\n", kName, found->long_name);
    return {argument::bad};
  }
  if (equals != nullptr) return {argument::option, found, equals + 1};
  if (found->argument == takes::optional_argument) return {argument::option, found};
  if (at_ < argc_) return {argument::option, found, argv_[at_++]};
  std::fprintf(stderr, "%s: option '--%s' requires an argument\n", kName, found->long_name);
  return {argument::bad};
}

// What a run writes for each document. As in grep, -q wins over -l and -L,
// which win over -c, which wins over the lines; of -l and -L, the one given
// last.
enum class report { lines, count, files_with_missing, files_without_missing, quiet };

struct options {
  report what = report::lines;
  bool line_numbers = false;
  bool columns = false;
  enum class names { by_files, always, never } names = names::by_files;
  bool no_messages = false;
  bool recursive = false;
  std::size_t corrections = 0;  // wanted after each word; 0: none
  bool help = false;
  bool version = false;
  int dictionaries = 0;
  bool dictionary_from_input = false;  // a -d of -
  int operands = 0;
  bool input_operand = false;  // an operand of -
  const char* first_operand = nullptr;
};

bool is_standard_input(const char* file) { return std::strcmp(file, "-") == 0; }

// The N of --suggest=N, 1 to kMostCorrections; kDefaultCorrections when
// none is given.
constexpr std::size_t kDefaultCorrections = 5;
bool read_corrections(const char* value, std::size_t& corrections) {
  if (value == nullptr) {
    corrections = kDefaultCorrections;
    return true;
  }
  std::size_t n = 0;
  const char* end = value + std::strlen(value);
  const std::from_chars_result read = std::from_chars(value, end, n);
  if (read.ec != std::errc() || read.ptr != end || n < 1 || n > kMostCorrections) {
    std::fprintf(stderr, "%s: invalid number of corrections: '%s' (from 1 to %u)\n", kName,
                 value, static_cast<unsigned>(kMostCorrections));
    return false;
  }
  corrections = n;
  return true;
}

// Reads every option; false on a bad one, after saying why.
bool parse_options(int argc, char** argv, options& chosen) {
  bool quiet = false, count = false;
  report files = report::lines;
  argument_reader reader(argc, argv);
  for (argument a = reader.next(); a.kind != argument::end; a = reader.next()) {
    if (a.kind == argument::bad) {
      suggest_help();
      return false;
    }
    if (a.kind == argument::operand) {
      if (chosen.operands++ == 0) chosen.first_operand = a.value;
      chosen.input_operand = chosen.input_operand || is_standard_input(a.value);
      continue;
    }
    switch (a.given->id) {
      case option_id::dictionary:
        ++chosen.dictionaries;
        chosen.dictionary_from_input = chosen.dictionary_from_input || is_standard_input(a.value);
        break;
      case option_id::line_number: chosen.line_numbers = true; break;
      case option_id::column: chosen.columns = chosen.line_numbers = true; break;
      case option_id::count: count = true; break;
      case option_id::files_with_missing: files = report::files_with_missing; break;
      case option_id::files_without_missing: files = report::files_without_missing; break;
      case option_id::quiet: quiet = true; break;
      case option_id::with_filename: chosen.names = options::names::always; break;
      case option_id::no_filename: chosen.names = options::names::never; break;
      case option_id::no_messages: chosen.no_messages = true; break;
      case option_id::recursive: chosen.recursive = true; break;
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
  chosen.what = quiet                  ? report::quiet
                : files != report::lines ? files
                : count                  ? report::count
                                         : report::lines;
  return true;
}

// ---------------------------------------------------------------------------
// The run over the documents.

struct run_state {
  const options& chosen;
  std::string_view dictionary_text;
  output& out;
  bool show_names;
  file_identity output_file;  // standard output, when it is a regular file
  std::int64_t missing = 0;
  bool failed = false;
  bool found_under_quiet = false;  // -q met a missing word: the run is over
};

bool run_over(const run_state& run) { return run.found_under_quiet || run.out.failed(); }

// A document that could not be checked, said unless -s asks for silence.
void document_failed(run_state& run, const char* name, const char* reason) {
  run.failed = true;
  if (!run.chosen.no_messages) {
    run.out.flush();
    complain(name, reason);
  }
}

// What the scan tells each missing token to: a line of output, or with -q,
// -l and -L the news that the document has one, which ends its scan.
struct listing {
  run_state* run;
  const char* name;  // the file's name, when lines start with one
  bool found = false;
};

// ": " and the corrections, best first, separated by ", "; nothing after
// the ": " when there is none. No correction holds whitespace, so the
// token's own bytes end at the line's last ": ".
void write_corrections(output& out, std::string_view dictionary_text, const missing_token& token,
                       std::size_t wanted) {
  out.write(": ", 2);
  const correction_list found = suggest_corrections(
      dictionary_text,
      std::string_view(reinterpret_cast<const char*>(token.lookup), token.lookup_size), wanted);
  for (std::size_t k = 0; k < found.count; ++k) {
    if (k > 0) out.write(", ", 2);
    out.write(reinterpret_cast<const char*>(found.best[k].word), found.best[k].size);
  }
}

bool list_token(void* context, const missing_token& token) {
  listing& l = *static_cast<listing*>(context);
  const options& chosen = l.run->chosen;
  if (chosen.what != report::lines) {
    l.found = true;
    return false;
  }
  output& out = l.run->out;
  if (l.name != nullptr) {
    out.write_name(l.name);
    out.write(":", 1);
  }
  if (chosen.line_numbers) {
    write_number(out, token.line);
    out.write(":", 1);
  }
  if (chosen.columns) {
    write_number(out, token.column);
    out.write(":", 1);
  }
  out.write(token.bytes, token.size);
  if (token.shortened) out.write("...", 3);
  if (chosen.corrections != 0)
    write_corrections(out, l.run->dictionary_text, token, chosen.corrections);
  out.end_line();
  return !out.failed();
}

// What was listed from one read goes out before the next read, which may
// wait for a pipe's writer.
void list_read_done(void* context) { static_cast<listing*>(context)->run->out.flush(); }

void write_name_line(output& out, const char* name) {
  out.write_name(name);
  out.end_line();
}

// Checks the document open in `input`, named `name` in what is written;
// the outcome is in `run`.
void check_input(run_state& run, const char* name, text_reader& input) {
  const options& chosen = run.chosen;
  // Lines written into a file that is also read would be read again, and
  // the run would fill the disk; a count or a name is written once, after
  // the file's last read, and may go where it likes, as in grep.
  if ((chosen.what == report::lines) &&
      same_regular_file(identify_file(input.stream()), run.output_file)) {
    document_failed(run, name, "input file is also the output");
    return;
  }

  listing l{&run, run.show_names ? name : nullptr};
  // One token buffer for every file, so that the longest token of any of
  // them is all the memory a run needs for it.
  static token_buffer tokens;
  document_check check;
  if (chosen.what == report::count) {
    counting_sink count;
    check = check_file(input, run.dictionary_text, count, tokens, {}, cut_token::dropped);
  } else {
    check = list_document(input, run.dictionary_text, {list_token, &l, list_read_done}, tokens);
  }
  run.missing += check.issue_count;
  output& out = run.out;
  if (out.failed()) return;
  switch (chosen.what) {
    case report::quiet:
      run.found_under_quiet = l.found;
      break;
    case report::files_with_missing:
      if (l.found) write_name_line(out, name);
      break;
    case report::files_without_missing:
      if (check.complete) write_name_line(out, name);
      break;
    case report::count:
      if (run.show_names) {
        out.write_name(name);
        out.write(":", 1);
      }
      write_number(out, static_cast<std::uint64_t>(check.issue_count));
      out.end_line();
      break;
    case report::lines:
      break;
  }
  out.flush();
  // A scan that a missing word ended is the answer, not a failure.
  if (check.complete || l.found || out.failed()) return;
  document_failed(run, name, std::strerror(check.error != 0 ? check.error : EIO));
}

// Checks one document, "-" for standard input, named `file` in what is
// written; the outcome is in `run`.
void check_one(run_state& run, const char* file) {
  const bool standard_input = is_standard_input(file);
  const char* name = standard_input ? kStandardInput : file;
  text_reader input;
  if (standard_input) {
    // A second "-" reads on after an end of file, as cat does.
    std::clearerr(stdin);
    input.read_from(stdin);
  } else if (!input.open(file)) {
    document_failed(run, name, std::strerror(errno));
    return;
  }
  check_input(run, name, input);
}

// Checks every file below the directory `root` ("" for the working
// directory), as far as the run goes on. A loop is a warning, as in grep:
// it is said unless -s asks for silence, and the status does not change.
void check_below(run_state& run, const char* root) {
  directory_walk walk(root);
  for (walk_step step = walk.next(); step.kind != walk_step::end && !run_over(run);
       step = walk.next()) {
    switch (step.kind) {
      case walk_step::file: {
        // A file is opened from its directory, as its path may be too long to open.
        text_reader input;
        if (input.adopt(walk.open_file()))
          check_input(run, step.path, input);
        else
          document_failed(run, step.path, std::strerror(errno));
        break;
      }
      case walk_step::unreadable:
        document_failed(run, step.path, std::strerror(step.error));
        break;
      case walk_step::loop:
        if (!run.chosen.no_messages) {
          run.out.flush();
          complain(step.path, "warning: recursive directory loop");
        }
        break;
      case walk_step::end:
        break;
    }
  }
}

// Checks the document `file`, or with -r every file below it when it is a
// directory.
void check_operand(run_state& run, const char* file) {
  if (run.chosen.recursive && !is_standard_input(file) && names_directory(file))
    check_below(run, file);
  else
    check_one(run, file);
}

// A write that failed ends the run, and says why: a reader that went away
// too, when the caller has SIGPIPE ignored (by default it ends the run
// before the write returns).
int write_failure(const output& out) {
  std::fprintf(stderr, "%s: write error: %s\n", kName, std::strerror(out.error()));
  return 2;
}

// Reads the word lists, each -d in the order given, as one. False when one
// cannot be read to its end, after saying why: a listing against part of
// the list would name words that are in it.
bool load_word_lists(int argc, char** argv, const options& chosen, dictionary_load& loaded) {
  if (chosen.dictionaries == 0) {
    loaded = load_dictionary_file(kDefaultDictionary);
    if (loaded.complete) return true;
    complain(kDefaultDictionary, loaded.error != 0 ? loaded.error : EIO);
    return false;
  }
  // Room for them all is taken at once, so that a small list after a large
  // one does not copy the large one to grow.
  std::uint64_t whole_size = 0;
  argument_reader sizes(argc, argv);
  for (argument a = sizes.next(); a.kind != argument::end; a = sizes.next()) {
    if (a.kind != argument::option || a.given->id != option_id::dictionary) continue;
    const std::int64_t size =
        is_standard_input(a.value) ? text_file_size(stdin) : text_file_size_at(a.value);
    if (size > 0) whole_size += static_cast<std::uint64_t>(size) + 1;
  }
  argument_reader lists(argc, argv);
  for (argument a = lists.next(); a.kind != argument::end; a = lists.next()) {
    if (a.kind != argument::option || a.given->id != option_id::dictionary) continue;
    const bool standard_input = is_standard_input(a.value);
    const char* name = standard_input ? kStandardInput : a.value;
    text_reader file;
    if (standard_input) {
      std::clearerr(stdin);
      file.read_from(stdin);
    } else if (!file.open(a.value)) {
      complain(name, errno);
      return false;
    }
    load_dictionary_from(file, whole_size, loaded);
    if (!loaded.complete) {
      complain(name, loaded.error != 0 ? loaded.error : EIO);
      return false;
    }
  }
  return true;
}

}  // namespace

int list_run(int argc, char** argv) {
  // Our buffer is the only one, so that a failed write is seen at once.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  options chosen;
  if (!parse_options(argc, argv, chosen)) return 2;
  output out(output_is_terminal(), is_windows_console(stdout));
  // As in grep, --version wins over --help.
  if (chosen.help || chosen.version) {
    out.write(chosen.version ? kVersion : kUsage);
    out.flush();
    return out.failed() ? write_failure(out) : 0;
  }
  // Standard input is read to its end for the word list.
  if (chosen.dictionary_from_input &&
      (chosen.input_operand || (chosen.operands == 0 && !chosen.recursive))) {
    std::fprintf(stderr, "%s: standard input cannot be both the word list and a document\n",
                 kName);
    return 2;
  }

  dictionary_load loaded;
  if (!load_word_lists(argc, argv, chosen, loaded)) return 2;

  // Names start the lines with two or more files; with -r, for any
  // directory too.
  bool show_names = chosen.operands > 1;
  if (chosen.recursive && chosen.operands <= 1)
    show_names = chosen.operands == 0 || (!is_standard_input(chosen.first_operand) &&
                                          names_directory(chosen.first_operand));
  if (chosen.names != options::names::by_files) show_names = chosen.names == options::names::always;

  run_state run{chosen, loaded.dictionary_text, out, show_names, identify_file(stdout)};
  if (chosen.operands == 0 && chosen.recursive) {
    // The working directory, its files named without a "./" before them.
    check_below(run, "");
  } else if (chosen.operands == 0) {
    check_one(run, "-");
  } else {
    argument_reader operands(argc, argv);
    for (argument a = operands.next(); a.kind != argument::end && !run_over(run);
         a = operands.next())
      if (a.kind == argument::operand) check_operand(run, a.value);
  }
  out.flush();
  if (out.failed()) return write_failure(out);
  // As grep -q, a missing word is the answer even after an error.
  if (run.found_under_quiet) return 1;
  return run.failed ? 2 : run.missing > 0 ? 1 : 0;
}
