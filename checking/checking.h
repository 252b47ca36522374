// The document check: the document's whitespace-separated tokens, each turned
// into its lookup form and counted when the word list does not contain it.
#pragma once

#include <cstdint>

#include "dictionary/dictionary.h"

struct document_check {
  bool opened = false;    // the document could be opened for reading
  bool complete = false;  // and every token of it was checked: no read error, and no
                          // token too long for the memory left to hold it
  std::int64_t issue_count = 0;  // token occurrences not found; never wraps
  int error = 0;  // when not complete, why, as an errno value (0 when the sink stopped it)
};

// Told as the check goes on, at least every 4 KiB of the document: `done`
// bytes so far, of a document of `size` bytes, or -1 when its size is not
// known in advance. `context` is the caller's, handed back on every call.
struct check_progress {
  void (*tell)(void* context, std::uint64_t done, std::int64_t size) = nullptr;
  void* context = nullptr;
};

// Counts the tokens of the document at `path` that the word list does not
// contain, telling `progress`, if it has a `tell`, how far it has got.
document_check check_document(const char* path, const word_list& list,
                              check_progress progress = {});
