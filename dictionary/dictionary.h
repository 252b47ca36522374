// The word list: "Dictionary.txt" read into one text, and the substring
// lookup over it that decides which words of a document are known.
#pragma once

#include <string>
#include <string_view>

#include "dictionary/scan.h"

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

// True when `token` occurs as a contiguous run of bytes in `dictionary_text`;
// the empty token occurs in every text. `scan` is the kernel that searches
// (checking/kernels.h chooses one for the run); every kernel gives the same
// answers.
bool dictionary_contains(std::string_view dictionary_text, std::string_view token,
                         scan_kernel scan);
