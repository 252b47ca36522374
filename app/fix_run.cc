// spellcheck-fix: the words that spellcheck counts, corrected in place. The
// same word lists, the same scan and the same corrections as spellcheck and
// spellcheck-list -S, so that the words it stops at are the ones spellcheck
// counts. The pass over a document and what a stop can change are
// checking/fix_pass.h's; the write-back is platform/replace_file.h's; the
// stops are put to the console session (app/fix_console.h) or, with
// --apply, to a list of corrections (app/fix_apply.h). This is the run:
// options, word lists, each file in turn, messages and the status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/fix_apply.h"
#include "app/fix_console.h"
#include "app/fix_options.h"
#include "app/runs.h"
#include "checking/fix_pass.h"
#include "dictionary/dictionary.h"
#include "dictionary/suggest.h"
#include "platform/replace_file.h"
#include "platform/text_file.h"

static_assert(kFixContext == kFixWindow, "the pass keeps what a stop shows");

namespace {

constexpr char kDefaultDictionary[] = "Dictionary.txt";
constexpr std::size_t kShownCorrections = 10;

void complain(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "%s: %s: %s\n", kFixName, name.c_str(), reason.c_str());
}

std::string reason_of(int error) {
  if (error == kHardLinked)
    return "has more than one hard link; left as it is (see spellcheck-fix(1))";
  if (error == kNotRegular) return "not a regular file";
  return std::strerror(error);
}

// Reads the word lists as one: each -d in order, else Dictionary.txt, and
// the personal list after them (a missing one is empty). False after saying
// why when one cannot be read.
bool load_lists(const fix_options& chosen, dictionary_load& loaded) {
  std::vector<const char*> lists = chosen.dictionaries;
  if (lists.empty()) lists.push_back(kDefaultDictionary);
  for (const char* name : lists) {
    text_reader file;
    const bool standard_input = std::strcmp(name, "-") == 0;
    if (standard_input) {
      std::setvbuf(stdin, nullptr, _IONBF, 0);
      file.read_from(stdin);
    } else if (!file.open(name)) {
      complain(name, std::strerror(errno));
      return false;
    }
    load_dictionary_from(file, 0, loaded);
    if (!loaded.complete) {
      complain(standard_input ? "(standard input)" : name,
               std::strerror(loaded.error != 0 ? loaded.error : EIO));
      return false;
    }
  }
  if (chosen.personal != nullptr) {
    text_reader file;
    if (file.open(chosen.personal)) {
      load_dictionary_from(file, 0, loaded);
      if (!loaded.complete) {
        complain(chosen.personal, std::strerror(loaded.error != 0 ? loaded.error : EIO));
        return false;
      }
    } else if (errno != ENOENT) {
      complain(chosen.personal, std::strerror(errno));
      return false;
    }
  }
  return true;
}

// The stops of an interactive run, put to the console.
struct console_decider {
  fix_console& console;
  const word_list& words;
  const char* name;
  std::vector<std::string> corrections;
};

fix_choice ask_console(void* context, const fix_place& place) {
  console_decider& d = *static_cast<console_decider*>(context);
  d.corrections.clear();
  if (place.whole) {
    const correction_list found = suggest_corrections(d.words, place.lookup, kShownCorrections);
    for (std::size_t k = 0; k < found.count; ++k)
      d.corrections.push_back(shaped_like(
          place.word, {reinterpret_cast<const char*>(found.best[k].word), found.best[k].size}));
  }
  fix_stop stop{d.name,       static_cast<std::int64_t>(place.line),
                place.before, place.token,
                place.word,   place.after,
                &d.corrections, place.can_undo,
                place.unsaved};
  const fix_answer answer = ask(d.console, stop);
  fix_choice choice;
  switch (answer.key) {
    case fix_key::use_correction:
      if (answer.correction < d.corrections.size()) {
        choice.action = fix_action::replace;
        choice.replacement = d.corrections[answer.correction];
      }
      break;
    case fix_key::replace:
      choice.action = fix_action::replace;
      choice.replacement = answer.replacement;
      break;
    case fix_key::leave: choice.action = fix_action::leave; break;
    case fix_key::ignore_all: choice.action = fix_action::ignore_all; break;
    case fix_key::add: choice.action = fix_action::add; break;
    case fix_key::undo: choice.action = fix_action::undo; break;
    case fix_key::quit: choice.action = fix_action::quit; break;
    case fix_key::abandon: choice.action = fix_action::abandon; break;
  }
  return choice;
}

void tell_console(void* context, std::string_view note) {
  tell(static_cast<console_decider*>(context)->console, note);
}

// Writes the new text of a finished pass in place of the file, when there
// is any; false after saying why when that failed.
bool write_back(replaced_file& file, const fix_outcome& outcome, const std::string& name,
                bool backup) {
  if (outcome.replacements == 0) {
    file.discard();
    return true;
  }
  if (const int error = file.commit(backup)) {
    complain(name, file.replaced()
                       ? std::string("corrected, but its directory could not be flushed: ") +
                             std::strerror(error)
                       : std::string("cannot write the new text: ") + std::strerror(error));
    return false;
  }
  return true;
}

void say_failure(const std::string& name, const fix_outcome& outcome) {
  complain(name, std::string(outcome.error_in_output ? "cannot write the new text: "
                                                     : "cannot read: ") +
                     std::strerror(outcome.error));
}

// Says where FIXES broke off, when it did: not at its end, nor at a line.
void say_where_fixes_broke(const char* fixes_name, const fixes_reader& fixes, fixes_read state,
                           const std::string& file) {
  const std::string where = std::string(fixes_name) + ":" + std::to_string(fixes.line_number());
  switch (state) {
    case fixes_read::line:
    case fixes_read::end: return;
    case fixes_read::not_a_line:
      complain(where, "not a correction (FILE:LINE:COLUMN:word: replacement)");
      return;
    case fixes_read::out_of_order:
      complain(where, "before the line above it (each FILE's lines go by line and column)");
      return;
    case fixes_read::file_again:
      complain(where, file + " again after another FILE (each FILE's lines go together)");
      return;
    case fixes_read::failed:
      complain(fixes_name, std::strerror(fixes.error()));
      return;
  }
}

// Opens FIXES for a reading from its start; false after saying why.
bool open_fixes(const fix_options& chosen, const char* fixes_name, text_reader& input) {
  if (std::strcmp(chosen.apply, "-") == 0) {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    input.read_from(stdin);
    return true;
  }
  if (input.open(chosen.apply)) return true;
  complain(fixes_name, std::strerror(errno));
  return false;
}

// --apply: each file of FIXES with its lines, read as its pass goes; 0, or
// 1 when a file could not be done, or 2 when FIXES is not such a list. A
// named FIXES is read through first, so that none is touched when one of
// its lines is not a correction or out of place; standard input, which
// cannot be read twice, is checked as it goes.
int apply_run(const fix_options& chosen, const word_list& words, fix_memory& memory) {
  const bool standard_input = std::strcmp(chosen.apply, "-") == 0;
  const char* fixes_name = standard_input ? "(standard input)" : chosen.apply;
  if (!standard_input) {
    text_reader input;
    if (!open_fixes(chosen, fixes_name, input)) return 2;
    fixes_reader fixes(input);
    std::string file;
    fix_line line;
    fixes_read state;
    while ((state = fixes.next(file, line)) == fixes_read::line) {
    }
    if (state != fixes_read::end) {
      say_where_fixes_broke(fixes_name, fixes, state, file);
      return 2;
    }
  }
  text_reader input;
  if (!open_fixes(chosen, fixes_name, input)) return 2;
  fixes_reader fixes(input);
  fix_applier applier{fixes};
  int status = 0;
  while (applier_start(applier)) {
    const std::string& name = applier.doing;
    replaced_file file;
    if (const int error = file.open_original(name.c_str())) {
      applier_finish(applier);
      complain(name, reason_of(error));
      status = 1;
      continue;
    }
    const fix_outcome outcome = fix_document(file, words, memory, applier_decider(applier));
    applier_finish(applier);
    if (applier.state != fixes_read::line && applier.state != fixes_read::end) {
      file.discard();
      break;
    }
    if (outcome.end == fix_end::failed) {
      file.discard();
      say_failure(name, outcome);
      status = 1;
      continue;
    }
    if (applier.is_stale) {
      file.discard();
      const fix_line& stale = applier.stale;
      complain(name, "no longer holds " + stale.word + " at " + std::to_string(stale.line) +
                         ":" + std::to_string(stale.column) + "; left as it is");
      status = 1;
      continue;
    }
    if (!write_back(file, outcome, name, chosen.backup)) status = 1;
  }
  if (applier.state != fixes_read::end) {
    say_where_fixes_broke(fixes_name, fixes, applier.state, applier.file);
    return 2;
  }
  return status;
}

// The terminal session over every FILE in turn.
int interactive_run(const fix_options& chosen, const word_list& words, fix_memory& memory,
                    fix_console& console) {
  int status = 0;
  for (const char* name : chosen.files) {
    replaced_file file;
    if (const int error = file.open_original(name)) {
      complain(name, reason_of(error));
      status = 1;
      continue;
    }
    console_decider decider{console, words, name, {}};
    const fix_outcome outcome =
        fix_document(file, words, memory, {ask_console, tell_console, &decider});
    switch (outcome.end) {
      case fix_end::done:
        if (!write_back(file, outcome, name, chosen.backup)) status = 1;
        continue;
      case fix_end::quit:
        if (!write_back(file, outcome, name, chosen.backup)) status = 1;
        return status;
      case fix_end::failed:
        file.discard();
        say_failure(name, outcome);
        status = 1;
        continue;
      case fix_end::abandoned:
        file.discard();
        return 1;
    }
  }
  return status;
}

}  // namespace

int fix_run(int argc, char** argv) {
  fix_options chosen;
  if (!parse_fix_options(argc, argv, chosen)) return 2;
  if (chosen.help || chosen.version) {
    const char* text = chosen.version ? kFixVersion : kFixUsage;
    const std::size_t size = std::strlen(text);
    if (std::fwrite(text, 1, size, stdout) != size || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s: write error: %s\n", kFixName, std::strerror(errno));
      return 2;
    }
    return 0;
  }
  for (const char* list : chosen.dictionaries)
    if (chosen.apply != nullptr && std::strcmp(list, "-") == 0 &&
        std::strcmp(chosen.apply, "-") == 0) {
      std::fprintf(stderr, "%s: standard input cannot be both the word list and FIXES\n",
                   kFixName);
      return 2;
    }

  fix_console console;
  if (chosen.apply == nullptr && !open_fix_console(console)) {
    std::fprintf(stderr,
                 "%s: standard input and output are not a terminal; nothing was changed "
                 "(--apply=FIXES applies a list of corrections)\n",
                 kFixName);
    return 2;
  }
  dictionary_load loaded;
  if (!load_lists(chosen, loaded)) {
    if (chosen.apply == nullptr) close_fix_console(console);
    return 2;
  }
  const word_list words = make_word_list(loaded.dictionary_text);
  fix_memory memory;
  // `a` writes to the list named with -p, else to Dictionary.txt when no
  // -d was given; never to a list given with -d.
  memory.personal = chosen.personal != nullptr     ? chosen.personal
                    : chosen.dictionaries.empty() ? kDefaultDictionary
                                                  : nullptr;
  if (chosen.apply != nullptr) return apply_run(chosen, words, memory);

  const int status = interactive_run(chosen, words, memory, console);
  const int signal_number = fix_console_signal(console);
  close_fix_console(console);
  end_as_signalled(signal_number);
  return status;
}
