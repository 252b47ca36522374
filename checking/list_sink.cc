#include "checking/list_sink.h"

#include <algorithm>
#include <cstring>

#include "checking/check_file.h"

// Counts the lines and the bytes of the last one from `counted_to_` up to
// `to`, in the piece being fed. A line's bytes are found from its end back
// to its newline, so that they cost only as much as the line is long.
void listing_sink::count_to(const unsigned char* to) {
  const std::uint64_t newlines = static_cast<std::uint64_t>(std::count(counted_to_, to, '\n'));
  if (newlines == 0) {
    line_bytes_ += static_cast<std::uint64_t>(to - counted_to_);
  } else {
    lines_ += newlines;
    const unsigned char* line = to;
    while (line[-1] != '\n') --line;
    line_bytes_ = static_cast<std::uint64_t>(to - line);
  }
  counted_to_ = to;
}

// Hands a missing token of `length` bytes, whose first `size` bytes are at
// `bytes`, to the list. A token holds no newline, so the line it ends on is
// the line it started on, wherever that was.
bool listing_sink::hand_over(const unsigned char* bytes, std::size_t size, std::uint64_t length,
                             std::uint64_t column, std::string_view lookup) {
  ++count_;
  missing_token token{reinterpret_cast<const char*>(bytes), size, false, lines_ + 1, column,
                      lookup};
  if (length > kShortenedToken) {
    std::size_t cut = kShortenedToken;
    // Back to the first byte of a character: at most three continuation bytes.
    while (cut > kShortenedToken - 3 && (bytes[cut] & 0xC0) == 0x80) --cut;
    token.size = cut;
    token.shortened = true;
  }
  return list_.tell(list_.context, token);
}

// A missing token that lies whole in the piece being fed.
bool listing_sink::missing(const unsigned char* start, const unsigned char* stop,
                           std::string_view lookup) {
  count_to(start);
  const std::size_t size = static_cast<std::size_t>(stop - start);
  return hand_over(start, size, size, line_bytes_ + 1, lookup);
}

bool listing_sink::carried(const unsigned char* from, const unsigned char* to, bool starts) {
  if (starts) {
    original_size_ = 0;
    original_length_ = 0;
    count_to(from);
    original_column_ = line_bytes_ + 1;
  }
  const std::size_t size = static_cast<std::size_t>(to - from);
  original_length_ += size;
  const std::size_t keep = std::min(size, sizeof original_ - original_size_);
  std::memcpy(original_ + original_size_, from, keep);
  original_size_ += keep;
  return true;
}

// A missing token that began in an earlier piece.
bool listing_sink::missing_carried(std::string_view lookup) {
  return hand_over(original_, original_size_, original_length_, original_column_, lookup);
}

void listing_sink::piece_end(const unsigned char* end) {
  count_to(end);
  counted_to_ = nullptr;
}

document_check list_document(text_reader& file, const word_list& words, missing_list list,
                             token_buffer& tokens) {
  listing_sink sink(list);
  return check_file(file, words, sink, tokens, {}, cut_token::dropped);
}
