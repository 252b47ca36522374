// The document check: the document's whitespace-separated tokens, each turned
// into its lookup form and counted when the word list does not contain it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// Removes every character of the stripped punctuation set from `token`
// wherever it stands, then lowers A to Z; every other byte is kept as it is.
void normalise_token(std::string& token);

struct document_check {
  bool opened = false;    // the document could be opened for reading
  bool complete = false;  // and every token of it was checked: no read error, and no
                          // token too long for the memory left to hold it
  std::int64_t issue_count = 0;  // token occurrences not found; never wraps
};

// Told after each block of the document is checked: `done` bytes so far, of
// a document of `size` bytes, or -1 when its size is not known in advance.
using check_progress = void (*)(std::uint64_t done, std::int64_t size);

// Checks the document at `path` against `dictionary_text`, telling
// `progress`, if given, how far it has got.
document_check check_document(const char* path, std::string_view dictionary_text,
                              check_progress progress = nullptr);

// The scan of a document fed in pieces of any size; a token may be split
// across pieces. check_document() is this fed from the file.
struct token_bytes_free {
  void operator()(unsigned char* bytes) const { std::free(bytes); }
};
struct token_scan {
  // Normalised bytes of the token being read: `token_size` of `token_capacity`.
  std::unique_ptr<unsigned char[], token_bytes_free> token;
  std::size_t token_size = 0;
  std::size_t token_capacity = 0;
  bool in_token = false;       // the last piece ended inside a token
  bool token_counted = false;  // that token is already known to be missing
  bool out_of_memory = false;  // a token could not be held; the scan stopped before it
  std::int64_t issue_count = 0;  // of the tokens before the one that could not be held
};

// Scans `size` bytes that follow what the scan has seen so far; does nothing
// once the scan is out of memory.
void scan_piece(token_scan& scan, std::string_view dictionary_text, const char* data,
                std::size_t size);

// Ends the scan at the end of the document: a last token is looked up too.
void finish_scan(token_scan& scan, std::string_view dictionary_text);
