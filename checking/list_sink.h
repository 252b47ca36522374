// What spellcheck-list hands the scan: a sink (checking/document_scan.h)
// that keeps what naming a missing token needs beside the count, the lines
// and columns and the original bytes of a token carried across pieces, and
// tells each missing token, as it stands, to the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checking/checking.h"
#include "checking/token_buffer.h"
#include "platform/text_file.h"

// A token the word list does not contain, as it stands in the document.
struct missing_token {
  const char* bytes;   // the token's bytes, or when `shortened` its first ones;
  std::size_t size;    // valid only while the call that hands them over lasts
  bool shortened;      // longer than kShortenedToken
  std::uint64_t line;  // the document's line it stands on, from 1
  std::uint64_t column;  // the byte of that line it starts at, from 1
  // Its lookup form, as the scan held it (see checking/document_scan.h),
  // which serves corrections as the whole would. Valid as `bytes` is.
  std::string_view lookup;
};

// A token longer than this is handed over as its first bytes: this many, or
// up to three fewer so that a UTF-8 character is not cut in two. A fixed
// length, so that the same token is written the same against any word list,
// and a token carried across reads costs the listing no more than this.
constexpr std::size_t kShortenedToken = 64;

// Told each missing token, in document order; returns false to stop the
// scan there (the reader went away). Told `read_done`, if it has one, once
// the bytes of a read are checked, before the next read may wait: what was
// listed then belongs on its way. `context` is the caller's, handed back on
// every call.
struct missing_list {
  bool (*tell)(void* context, const missing_token& token) = nullptr;
  void* context = nullptr;
  void (*read_done)(void* context) = nullptr;
};

class listing_sink {
 public:
  explicit listing_sink(missing_list list) : list_(list) {}

  void piece(const unsigned char* begin) { counted_to_ = begin; }
  bool missing(const unsigned char* start, const unsigned char* stop, std::string_view lookup);
  bool carried(const unsigned char* from, const unsigned char* to, bool starts);
  bool missing_carried(std::string_view lookup);
  void piece_end(const unsigned char* end);
  void read_done() {
    if (list_.read_done != nullptr) list_.read_done(list_.context);
  }
  std::int64_t issue_count() const { return count_; }

 private:
  void count_to(const unsigned char* to);
  bool hand_over(const unsigned char* bytes, std::size_t size, std::uint64_t length,
                 std::uint64_t column, std::string_view lookup);

  const missing_list list_;
  // A carried token's original bytes, as far as they can be handed over, and
  // one byte more to tell where a character ends; and its whole length.
  unsigned char original_[kShortenedToken + 1];
  std::size_t original_size_ = 0;
  std::uint64_t original_length_ = 0;
  // Where a carried token started on its line.
  std::uint64_t original_column_ = 0;
  // Lines counted up to `counted_to_` in the piece being fed, and the bytes
  // of the last of them up to there.
  std::uint64_t lines_ = 0;
  std::uint64_t line_bytes_ = 0;
  const unsigned char* counted_to_ = nullptr;
  std::int64_t count_ = 0;
};

// Lists the missing tokens of `file`, read from where it stands to its end;
// `tokens` as check_file() takes it. A token cut short by a read error is not
// listed: it does not stand in the document as read.
document_check list_document(text_reader& file, const word_list& words,
                             missing_list list, token_buffer& tokens);
