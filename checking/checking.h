// The document check: the document's whitespace-separated tokens, each turned
// into its lookup form and counted when the word list does not contain it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/scan.h"

// Removes every character of the stripped punctuation set from `token`
// wherever it stands, then lowers A to Z; every other byte is kept as it is.
void normalise_token(std::string& token);

struct document_check {
  bool opened = false;    // the document could be opened for reading
  bool complete = false;  // and it was read to its end without a read error
  std::int64_t issue_count = 0;  // token occurrences not found; never wraps
};

// Checks the document at `path` against `dictionary_text`.
document_check check_document(const char* path, std::string_view dictionary_text);

// The scan of a document fed in pieces of any size; a token may be split
// across pieces. check_document() is this fed from the file.
struct token_scan {
  std::string token;             // normalised bytes of a token being read; its size is capacity
  std::size_t token_length = 0;  // how many of them
  bool in_token = false;         // the last piece ended inside a token
  bool token_counted = false;    // that token is already known to be missing
  std::int64_t issue_count = 0;
};

// Scans `size` bytes that follow what the scan has seen so far.
void scan_piece(token_scan& scan, std::string_view dictionary_text, const char* data,
                std::size_t size);

// scan_piece() on a given path of dictionary/scan.h, which must be supported;
// every path gives the same counts.
void scan_piece_on(scan_path path, token_scan& scan, std::string_view dictionary_text,
                   const char* data, std::size_t size);

// Ends the scan at the end of the document: a last token is looked up too.
void finish_scan(token_scan& scan, std::string_view dictionary_text);
