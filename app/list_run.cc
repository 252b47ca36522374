// spellcheck-list: the tokens that spellcheck counts, one per line, for
// pipes and scripts. The same word list, the same scan and the same lookup
// as spellcheck (with a listing sink in place of the count), so that its
// lines and spellcheck's count always agree; only the way of running it
// differs: options and files on the command line as grep takes them, no
// pause, grep's exit statuses and messages on standard error.
//
// Its options are read in list_options.cc, its output written through
// list_output.cc; this is the run. Nothing in them allocates but the word
// list and, with -r, the names of the files below a directory: options are
// read from argv where they stand, output goes through one static buffer,
// so a run that meets a memory shortage still reports it and ends with its
// status.
#include "app/runs.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/list_options.h"
#include "app/list_output.h"
#include "checking/check_file.h"
#include "checking/list_sink.h"
#include "dictionary/correction_memory.h"
#include "dictionary/dictionary.h"
#include "dictionary/suggest.h"
#include "platform/directory.h"
#include "platform/same_file.h"

namespace {

constexpr char kStandardInput[] = "(standard input)";
constexpr char kDefaultDictionary[] = "Dictionary.txt";

struct run_state {
  const list_options& chosen;
  int argc;
  char** argv;  // read again for --exclude, --include and --exclude-dir
  word_list words;  // made once for every document of the run
  list_output& out;
  bool show_names;
  file_identity output_file;  // standard output, when it is a regular file
  std::int64_t missing = 0;
  bool failed = false;
  bool found_under_quiet = false;  // -q met a missing word: the run is over
  // The words corrected last, for every document of the run; taken when
  // the first word is corrected, and done without when it cannot be had.
  std::unique_ptr<correction_memory> remembered = nullptr;
  bool remembered_tried = false;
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

// A missing token whose line waits for its corrections: the words of one
// read are corrected together (see suggest_corrections_for), and their
// lines written before the next read may wait.
struct pending_line {
  char bytes[kShortenedToken];
  std::size_t size;
  bool shortened;
  std::uint64_t line, column;
  // The lookup form, when it is short enough to be corrected; else empty,
  // which gets none.
  char lookup[kLongestCorrected];
  std::size_t lookup_size;
};

// What the scan tells each missing token to: a line of output, or with -q,
// -l and -L the news that the document has one, which ends its scan.
struct listing {
  run_state* run = nullptr;
  const char* name = nullptr;  // the file's name, when lines start with one
  bool found = false;
  pending_line pending[kSieveBatch];
  std::size_t pending_count = 0;
};

// The line of a missing token, up to its end: the corrections (when asked
// for, ": " and them, best first, separated by ", "; nothing after the ": "
// when there is none: no correction holds whitespace, so the token's own
// bytes end at the line's last ": ").
void write_line(const listing& l, const pending_line& token, const correction_list* found) {
  const list_options& chosen = l.run->chosen;
  list_output& out = l.run->out;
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
  if (found != nullptr) {
    out.write(": ", 2);
    for (std::size_t k = 0; k < found->count; ++k) {
      if (k > 0) out.write(", ", 2);
      out.write(reinterpret_cast<const char*>(found->best[k].word), found->best[k].size);
    }
  }
  out.end_line();
}

// The lines waiting for corrections, corrected together and written.
void write_pending(listing& l) {
  if (l.pending_count == 0) return;
  std::string_view words[kSieveBatch];
  for (std::size_t k = 0; k < l.pending_count; ++k)
    words[k] = std::string_view(l.pending[k].lookup, l.pending[k].lookup_size);
  static correction_list found[kSieveBatch];
  run_state& run = *l.run;
  if (!run.remembered_tried) {
    run.remembered_tried = true;
    run.remembered.reset(new (std::nothrow) correction_memory);
  }
  suggest_corrections_for(run.words, words, l.pending_count, run.chosen.corrections, found,
                          run.remembered.get());
  for (std::size_t k = 0; k < l.pending_count; ++k) write_line(l, l.pending[k], &found[k]);
  l.pending_count = 0;
}

bool list_token(void* context, const missing_token& token) {
  listing& l = *static_cast<listing*>(context);
  const list_options& chosen = l.run->chosen;
  if (chosen.what != list_report::lines) {
    l.found = true;
    return false;
  }
  if (l.pending_count == kSieveBatch) write_pending(l);
  pending_line& line = l.pending[l.pending_count];
  std::memcpy(line.bytes, token.bytes, token.size);
  line.size = token.size;
  line.shortened = token.shortened;
  line.line = token.line;
  line.column = token.column;
  line.lookup_size = token.lookup.size() <= kLongestCorrected ? token.lookup.size() : 0;
  std::memcpy(line.lookup, token.lookup.data(), line.lookup_size);
  if (chosen.corrections != 0) {
    ++l.pending_count;
  } else {
    write_line(l, line, nullptr);
  }
  return !l.run->out.failed();
}

// What was listed from one read goes out before the next read, which may
// wait for a pipe's writer.
void list_read_done(void* context) {
  listing& l = *static_cast<listing*>(context);
  write_pending(l);
  l.run->out.flush();
}

void write_name_line(list_output& out, const char* name) {
  out.write_name(name);
  out.end_line();
}

// Checks the document open in `input`, named `name` in what is written;
// the outcome is in `run`.
void check_input(run_state& run, const char* name, text_reader& input) {
  const list_options& chosen = run.chosen;
  // Lines written into a file that is also read would be read again, and
  // the run would fill the disk; a count or a name is written once, after
  // the file's last read, and may go where it likes, as in grep.
  if ((chosen.what == list_report::lines) &&
      same_regular_file(identify_file(input.stream()), run.output_file)) {
    document_failed(run, name, "input file is also the output");
    return;
  }

  listing l;
  l.run = &run;
  l.name = run.show_names ? name : nullptr;
  // One token buffer for every file, so that the longest token of any of
  // them is all the memory a run needs for it.
  static token_buffer tokens;
  document_check check;
  if (chosen.what == list_report::count) {
    counting_sink count;
    check = check_file(input, run.words, count, tokens, {}, cut_token::dropped);
  } else {
    check = list_document(input, run.words, {list_token, &l, list_read_done}, tokens);
    write_pending(l);
  }
  run.missing += check.issue_count;
  list_output& out = run.out;
  if (out.failed()) return;
  switch (chosen.what) {
    case list_report::quiet:
      run.found_under_quiet = l.found;
      break;
    case list_report::files_with_missing:
      if (l.found) write_name_line(out, name);
      break;
    case list_report::files_without_missing:
      if (check.complete) write_name_line(out, name);
      break;
    case list_report::count:
      if (run.show_names) {
        out.write_name(name);
        out.write(":", 1);
      }
      write_number(out, static_cast<std::uint64_t>(check.issue_count));
      out.end_line();
      break;
    case list_report::lines:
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
  // As in grep, a file is left out once it is open, so that one that cannot
  // be is still said: a directory too (open() refuses it), which --exclude
  // does not leave out. Standard input is read whatever its name.
  if (!standard_input && run.chosen.file_patterns &&
      file_left_out(run.argc, run.argv, file, true))
    return;
  check_input(run, name, input);
}

// Whether the walk takes the entry `name` below a directory: the
// walk_filter of a run (`context`) with --exclude, --include or --exclude-dir.
bool walk_keeps(const void* context, const char* name, bool directory) {
  const run_state& run = *static_cast<const run_state*>(context);
  if (directory)
    return !run.chosen.directory_patterns || !directory_left_out(run.argc, run.argv, name, false);
  return !run.chosen.file_patterns || !file_left_out(run.argc, run.argv, name, false);
}

// Checks every file below the directory `root` ("" for the working
// directory), as far as the run goes on. A loop is a warning, as in grep:
// it is said unless -s asks for silence, and the status does not change.
void check_below(run_state& run, const char* root) {
  walk_filter filter;
  if (run.chosen.file_patterns || run.chosen.directory_patterns) filter = {walk_keeps, &run};
  directory_walk walk(root, filter);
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
// directory. A directory that an --exclude-dir leaves out is passed over,
// with -r or without, as grep does; the working directory that -r reads
// without a FILE never is.
void check_operand(run_state& run, const char* file) {
  const list_options& chosen = run.chosen;
  const bool directory = (chosen.recursive || chosen.directory_patterns) &&
                         !is_standard_input(file) && names_directory(file);
  if (directory && chosen.directory_patterns &&
      directory_left_out(run.argc, run.argv, file, true))
    return;
  if (directory && chosen.recursive)
    check_below(run, file);
  else
    check_one(run, file);
}

// A word list or a document read from standard input: "-", or a name of
// the stream it reads (/dev/stdin of a pipe).
bool reads_standard_input(const char* name) {
  return is_standard_input(name) || names_standard_input_stream(name);
}

// Whether standard input would be read both for a word list and as a
// document: the list would take all of it, and the document would be
// empty, or what the list left.
bool standard_input_read_twice(int argc, char** argv, const list_options& chosen) {
  bool list_from_input = false;
  argument_reader lists(argc, argv);
  for (list_argument a = lists.next(); a.kind != list_argument::end && !list_from_input;
       a = lists.next())
    list_from_input = a.kind == list_argument::option && a.given->id == option_id::dictionary &&
                      reads_standard_input(a.value);
  if (!list_from_input) return false;
  // With -r and no operand the document is the working directory.
  if (chosen.operands == 0) return !chosen.recursive;
  argument_reader operands(argc, argv);
  for (list_argument a = operands.next(); a.kind != list_argument::end; a = operands.next())
    if (a.kind == list_argument::operand && reads_standard_input(a.value)) return true;
  return false;
}

// Reads the word lists, each -d in the order given, as one. False when one
// cannot be read to its end, after saying why: a listing against part of
// the list would name words that are in it.
bool load_word_lists(int argc, char** argv, const list_options& chosen, dictionary_load& loaded) {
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
  for (list_argument a = sizes.next(); a.kind != list_argument::end; a = sizes.next()) {
    if (a.kind != list_argument::option || a.given->id != option_id::dictionary) continue;
    const std::int64_t size =
        is_standard_input(a.value) ? text_file_size(stdin) : text_file_size_at(a.value);
    if (size > 0) whole_size += static_cast<std::uint64_t>(size) + 1;
  }
  argument_reader lists(argc, argv);
  for (list_argument a = lists.next(); a.kind != list_argument::end; a = lists.next()) {
    if (a.kind != list_argument::option || a.given->id != option_id::dictionary) continue;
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
  list_options chosen;
  if (!parse_options(argc, argv, chosen)) return 2;
  list_output out(output_is_terminal(), is_windows_console(stdout));
  // As in grep, --version wins over --help.
  if (chosen.help || chosen.version) {
    out.write(chosen.version ? kListVersion : kListUsage);
    out.flush();
    return out.failed() ? write_failure(out) : 0;
  }
  if (standard_input_read_twice(argc, argv, chosen)) {
    std::fprintf(stderr, "%s: standard input cannot be both the word list and a document\n",
                 kListName);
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
  if (chosen.names != list_options::names::by_files)
    show_names = chosen.names == list_options::names::always;

  run_state run{chosen, argc, argv, make_word_list(loaded.dictionary_text), out, show_names,
                identify_file(stdout)};
  if (chosen.operands == 0 && chosen.recursive) {
    // The working directory, its files named without a "./" before them.
    check_below(run, "");
  } else if (chosen.operands == 0) {
    check_one(run, "-");
  } else {
    argument_reader operands(argc, argv);
    for (list_argument a = operands.next(); a.kind != list_argument::end && !run_over(run);
         a = operands.next())
      if (a.kind == list_argument::operand) check_operand(run, a.value);
  }
  out.flush();
  if (out.failed()) return write_failure(out);
  // As grep -q, a missing word is the answer even after an error.
  if (run.found_under_quiet) return 1;
  return run.failed ? 2 : run.missing > 0 ? 1 : 0;
}
