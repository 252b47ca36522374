// What spellcheck-list hands the scan: a sink (checking/document_scan.h)
// that keeps what naming a missing token needs beside the count, the lines
// and the original bytes of a token carried across pieces, and tells each
// missing token, as it stands, to the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checking/byte_classes.h"
#include "checking/checking.h"
#include "checking/token_buffer.h"
#include "platform/text_file.h"

// A token the word list does not contain, as it stands in the document.
struct missing_token {
  const char* bytes;   // the token's bytes, or when `shortened` its first ones;
  std::size_t size;    // valid only while the call that hands them over lasts
  bool shortened;      // longer than both the word list and kShortenedToken
  std::uint64_t line;  // the document's line it stands on, from 1
};

// A token longer than the word list can never be in it; when it is longer
// than this too, only its first bytes are handed over: this many, or up to
// three fewer so that a UTF-8 character is not cut in two.
constexpr std::size_t kShortenedToken = 64;

// Told each missing token, in document order; returns false to stop the
// scan there (the reader went away). `context` is the caller's, handed back
// on every call.
struct missing_list {
  bool (*tell)(void* context, const missing_token& token) = nullptr;
  void* context = nullptr;
};

class listing_sink {
 public:
  // The word list must outlive the sink.
  listing_sink(std::string_view dictionary_text, missing_list list);

  void piece(const unsigned char* begin) { counted_to_ = begin; }
  bool missing(const unsigned char* start, const unsigned char* stop);
  bool carried(const unsigned char* from, const unsigned char* to, bool starts);
  bool missing_carried();
  void piece_end(const unsigned char* end);
  std::int64_t issue_count() const { return count_; }
  int error() const { return error_; }

 private:
  bool hand_over(const unsigned char* bytes, std::size_t size, std::uint64_t length);

  const missing_list list_;
  // A carried token's original bytes are kept only as far as they can be
  // handed over whole: up to the word list's length or kShortenedToken, and
  // one byte more to tell where a character ends.
  const std::size_t held_limit_;
  byte_buffer original_;
  std::size_t original_size_ = 0;
  std::size_t original_capacity_ = 0;
  std::uint64_t original_length_ = 0;
  // Lines counted up to `counted_to_` in the piece being fed.
  std::uint64_t lines_ = 0;
  const unsigned char* counted_to_ = nullptr;
  std::int64_t count_ = 0;
  int error_ = 0;
};

// Lists the missing tokens of `file`, read from where it stands to its end.
document_check list_document(text_reader& file, std::string_view dictionary_text,
                             missing_list list);
