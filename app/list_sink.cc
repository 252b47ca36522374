#include "app/list_sink.h"

#include <algorithm>
#include <cstring>

#include "checking/check_file.h"

// Hands a missing token of `length` bytes, whose first `size` bytes are at
// `bytes`, to the list. A token holds no newline, so the line it ends on is
// the line it started on, wherever that was.
bool listing_sink::hand_over(const unsigned char* bytes, std::size_t size, std::uint64_t length) {
  ++count_;
  missing_token token{reinterpret_cast<const char*>(bytes), size, false, lines_ + 1};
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
bool listing_sink::missing(const unsigned char* start, const unsigned char* stop) {
  lines_ += static_cast<std::uint64_t>(std::count(counted_to_, start, '\n'));
  counted_to_ = start;
  const std::size_t size = static_cast<std::size_t>(stop - start);
  return hand_over(start, size, size);
}

bool listing_sink::carried(const unsigned char* from, const unsigned char* to, bool starts) {
  if (starts) {
    original_size_ = 0;
    original_length_ = 0;
  }
  const std::size_t size = static_cast<std::size_t>(to - from);
  original_length_ += size;
  const std::size_t keep = std::min(size, sizeof original_ - original_size_);
  std::memcpy(original_ + original_size_, from, keep);
  original_size_ += keep;
  return true;
}

// A missing token that began in an earlier piece.
bool listing_sink::missing_carried() {
  return hand_over(original_, original_size_, original_length_);
}

void listing_sink::piece_end(const unsigned char* end) {
  lines_ += static_cast<std::uint64_t>(std::count(counted_to_, end, '\n'));
  counted_to_ = nullptr;
}

document_check list_document(text_reader& file, std::string_view dictionary_text,
                             missing_list list, token_buffer& tokens) {
  listing_sink sink(list);
  return check_file(file, dictionary_text, sink, tokens, {}, cut_token::dropped);
}
