// The word list: "Dictionary.txt" read into one text, and the substring
// lookup over it that decides which words of a document are known.
#pragma once

#include <string>
#include <string_view>

#include "dictionary/list_text.h"
#include "platform/text_file.h"

struct kernel_set;  // kernels/kernels.h

struct dictionary_load {
  bool complete = false;  // opened and read to its end: no read error, no memory shortage
  list_text dictionary_text;  // every line read, each followed by one '\n'
  int error = 0;  // when not complete, why, as an errno value
};

// Reads "Dictionary.txt" from the current working directory.
dictionary_load load_dictionary();

// Reads the word list at `path`; load_dictionary() is this with "Dictionary.txt".
dictionary_load load_dictionary_file(const char* path);

// Reads a word list from `file`, from where it stands to its end, onto the
// end of `into`'s text, so that lists read one after another are used as one
// list (each line followed by one newline, whatever list it came from).
// `whole_size` is what the text is expected to hold once every list is read
// (0 when not known): room for it is taken once, so that a large list is not
// copied to grow for a small one after it. `into` says whether this list
// was read to its end, and why not; the text of the lists before it stays.
void load_dictionary_from(text_reader& file, std::uint64_t whole_size, dictionary_load& into);

// The word list as every search of a run reads it, made once when the lists
// are loaded: the document scan, the lookup and the corrections all take it,
// so that nothing is worked out again per document or per word.
struct word_list {
  std::string_view text;    // the dictionary text; must outlive the value
  std::size_t longest_run;  // the longest run of the text without whitespace
  const kernel_set* kernels;  // the instruction set that searches it
};

// The word list over `dictionary_text`, searched with `kernels` (by default
// the set chosen for the process). One pass over the text.
word_list make_word_list(std::string_view dictionary_text);
word_list make_word_list(std::string_view dictionary_text, const kernel_set& kernels);

// True when `token` occurs as a contiguous run of bytes in the list's text;
// the empty token occurs in every text. Every kernel set gives the same
// answers.
bool dictionary_contains(const word_list& list, std::string_view token);
