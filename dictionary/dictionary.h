// The word list: "Dictionary.txt" read into one text, and the substring
// lookup over it that decides which words of a document are known.
#pragma once

#include <string>
#include <string_view>

#include "dictionary/scan.h"
#include "platform/text_file.h"

struct dictionary_load {
  bool opened = false;    // the file could be opened for reading
  bool complete = false;  // and it was read to its end: no read error, no memory shortage
  std::string dictionary_text;  // every line read, each followed by one '\n'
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

// True when `token` occurs as a contiguous run of bytes in `dictionary_text`;
// the empty token occurs in every text. `scan` is the kernel that searches
// (checking/kernels.h chooses one for the run); every kernel gives the same
// answers.
bool dictionary_contains(std::string_view dictionary_text, std::string_view token,
                         scan_kernel scan);
