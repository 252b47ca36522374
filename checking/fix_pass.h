// spellcheck-fix's pass over one document: the same scan as spellcheck's
// (checking/document_scan.h), with a sink that streams every byte of the
// document through to a temporary file beside it (platform/replace_file.h)
// and, at each missing token, asks a decider what to do with it. It holds
// only the token being read (up to kFixHeldToken bytes of it) and a window
// of its line, whatever the document's size or its longest line.
//
// Nothing is changed in the original: the pass ends with the new text in the
// temporary file (made only once a first replacement is put in), for the
// caller to commit or discard. That is also what makes an undo cheap: the
// temporary file is cut back to where the previous stop's token began, the
// original read again from that token (a token starts after whitespace, so
// a fresh scan from there finds what the first one found), and the choice
// made there taken back. For a decider that can undo (a person at the
// console), each stop of a document is remembered (two offsets, a line and
// a column, and what its choice changed: one record per stop answered), so
// undo goes back stop by stop to the document's first. A decider that
// never undoes (--apply) has none kept but its additions to the personal
// list, so that a document of any number of stops takes no more memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"
#include "platform/replace_file.h"

// How much of a token's line is shown on each side of it, in bytes.
constexpr std::size_t kFixContext = 240;
// The longest token a replacement is put in for: a longer one (a line of
// base64, say) can be left but not replaced, so that no more of it than
// this is ever held.
constexpr std::size_t kFixHeldToken = 4096;

// A missing token where the pass stopped.
struct fix_place {
  std::uint64_t line = 0;    // from 1
  std::uint64_t column = 0;  // the byte of its line it starts at, from 1
  std::string_view before;   // up to kFixContext bytes of its line before it, as written so far
  std::string_view token;    // its bytes (the first kFixHeldToken when it is longer)
  std::string_view word;     // the part a replacement replaces: without the dropped
                             // punctuation at its ends
  std::string_view after;    // up to kFixContext bytes of its line after it, as far as read
  std::string_view lookup;   // its lookup form, as the scan held it
  bool whole = true;         // held whole: a replacement can be put in
  bool can_undo = false;     // an earlier stop of this document can be taken back
  bool unsaved = false;      // a replacement or an addition of this document would be lost
};

enum class fix_action { leave, replace, ignore_all, add, undo, quit, abandon };
struct fix_choice {
  fix_action action = fix_action::leave;
  std::string replacement;  // replace: what the word becomes (shaped as the word, see shaped_like)
};

// What the pass asks at each stop, and where it says why a choice cannot be
// made (the stop is then asked again).
struct fix_decider {
  fix_choice (*decide)(void* context, const fix_place& place) = nullptr;
  void (*note)(void* context, std::string_view note) = nullptr;
  void* context = nullptr;
  bool undoable = true;  // it may answer undo: the stops are remembered
};

// What a run keeps from one document to the next: the words left everywhere
// (`i`), and the personal list that `a` adds to.
struct fix_memory {
  std::set<std::string> ignored;  // lookup forms
  const char* personal = nullptr;  // the personal list's path; nullptr: none named
  std::string added;               // the lookup forms added this run, each with a newline
  word_list added_list{};          // over `added`, consulted beside the run's list
};

// `replacement` in the case shape of `word`: all capitals when the word has
// two or more letters, all capitals; its first letter a capital when the
// word's is; otherwise as given. Letters are A to Z; other bytes are kept.
std::string shaped_like(std::string_view word, std::string_view replacement);

// The word part of `token`: without the punctuation that its lookup form
// drops, at either end.
std::string_view word_of(std::string_view token);

enum class fix_end {
  done,       // the document's end was reached
  quit,       // `q`: the rest was left as it was; write what was done
  abandoned,  // `x`, a signal, the terminal gone, an --apply line that does not match
  failed,     // a read, a write or memory failed (`error`)
};
struct fix_outcome {
  fix_end end = fix_end::done;
  int error = 0;  // failed: why, as an errno value
  bool error_in_output = false;  // failed writing the temporary file, not reading
  std::int64_t replacements = 0;  // in effect in the temporary file
};

// Reads `file` (opened with open_original) from its start, asking
// `decider` at each missing token that `memory` does not leave, and writes
// the new text to its temporary file when there is a replacement to put
// in. When abandoned, the additions made to the personal list during this
// document are taken back. The caller commits or discards the file.
// `read_size` (tests only) reads the original in smaller pieces than the
// pass's block, 0 for the whole block.
fix_outcome fix_document(replaced_file& file, const word_list& list, fix_memory& memory,
                         fix_decider decider, std::size_t read_size = 0);
