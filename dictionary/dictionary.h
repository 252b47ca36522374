// The word list: "Dictionary.txt" read into one text, and the substring
// lookup over it that decides which words of a document are known.
#pragma once

#include <string>
#include <string_view>

struct dictionary_load {
  bool opened = false;    // the file could be opened for reading
  bool complete = false;  // and it was read to its end: no read error, no memory shortage
  std::string dictionary_text;  // every line read, each followed by one '\n'
};

// Reads "Dictionary.txt" from the current working directory.
dictionary_load load_dictionary();

// Reads the word list at `path`; load_dictionary() is this with "Dictionary.txt".
dictionary_load load_dictionary_file(const char* path);

// True when `token` occurs as a contiguous run of bytes in `dictionary_text`;
// the empty token occurs in every text.
inline bool dictionary_contains(std::string_view dictionary_text, std::string_view token);

// dictionary_contains() without its inline first step: the whole scan.
bool dictionary_scan(std::string_view dictionary_text, std::string_view token);

// The scan's first step, for a one-byte token, is taken here in the
// caller's own loop: such a token that matches the text's first byte costs a
// compare instead of a call and the choice of probes. Every other token pays
// one compare of its size and goes on to the whole scan, which starts again
// from the first byte.
inline bool dictionary_contains(std::string_view dictionary_text, std::string_view token) {
  if (token.size() == 1 && !dictionary_text.empty() && token[0] == dictionary_text[0])
    return true;
  return dictionary_scan(dictionary_text, token);
}
