// The document check: the document's whitespace-separated tokens, each turned
// into its lookup form and counted when the word list does not contain it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  int error = 0;  // when not complete, why, as an errno value (0 when the list stopped it)
};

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

// Told each missing token, in document order, when the scan is given one;
// returns false to stop the scan there (the reader went away). `context` is
// the caller's, handed back on every call.
struct missing_list {
  bool (*tell)(void* context, const missing_token& token) = nullptr;
  void* context = nullptr;
};

// Told as the check goes on, at least every 4 KiB of the document: `done`
// bytes so far, of a document of `size` bytes, or -1 when its size is not
// known in advance. `context` is the caller's, handed back on every call.
struct check_progress {
  void (*tell)(void* context, std::uint64_t done, std::int64_t size) = nullptr;
  void* context = nullptr;
};

// Checks the document at `path` against `dictionary_text`, telling
// `progress`, if it has a `tell`, how far it has got, and `list`, if it has
// one, each missing token.
document_check check_document(const char* path, std::string_view dictionary_text,
                              check_progress progress = {}, missing_list list = {});

// Checks the document open as `file`, from where it stands to its end,
// telling `list` each missing token if it has a `tell`. Unbuffering the
// file first, as check_document() does, saves a copy of every byte; the
// file is left open.
document_check check_open_document(std::FILE* file, std::string_view dictionary_text,
                                   check_progress progress = {}, missing_list list = {});

// The scan of one document against one word list, fed in pieces of any
// size; a token may be split across pieces. check_document() is this fed
// from the file.
class document_scan {
 public:
  // The word list must outlive the scan. With a `list` that has a `tell`,
  // the scan also keeps the original bytes of a token that runs across
  // pieces (up to the length of the word list) and counts lines.
  explicit document_scan(std::string_view dictionary_text, missing_list list = {});
  document_scan(const document_scan&) = delete;
  document_scan& operator=(const document_scan&) = delete;

  // Scans `size` bytes that follow what the scan has seen so far; does
  // nothing once the scan has stopped.
  void feed(const char* data, std::size_t size);
  // Ends the scan at the end of the document: a last token is looked up too.
  void finish();

  // Token occurrences not found so far; never wraps.
  std::int64_t issue_count() const { return issue_count_; }
  // A token could not be held; the scan stopped before it.
  bool out_of_memory() const { return out_of_memory_; }
  // The scan stopped before the document's end: out of memory, or the list's
  // `tell` returned false.
  bool stopped() const { return stopped_; }

 private:
  struct free_bytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
  };
  using buffer = std::unique_ptr<unsigned char[], free_bytes>;
  bool grow(buffer& bytes, std::size_t& capacity, std::size_t needed);

  void feed_piece(const unsigned char* p, const unsigned char* end);
  // Listing: the bytes of a carried token as they stand, and the telling.
  bool append_original(const unsigned char* from, const unsigned char* to);
  void report_missing(const unsigned char* start, const unsigned char* stop);
  void report_carried();
  void tell_missing(const unsigned char* bytes, std::size_t size, std::uint64_t length);
  // The hot steps take the word list and the unfindable length as values,
  // so that the loops keep them in registers rather than behind `this`.
  bool reserve_token(std::size_t more, std::size_t unfindable);
  bool append_normalised(std::size_t unfindable, const unsigned char* from,
                         const unsigned char* to);
  void end_buffered_token(std::string_view text, const unsigned char* start,
                          const unsigned char* stop);
  void end_normalised_token(std::string_view text, std::size_t unfindable,
                            const unsigned char* start, const unsigned char* stop);
  void end_whole_token(std::string_view text, std::size_t unfindable, const unsigned char* start,
                       const unsigned char* stop, bool lower);
  template <bool all_lower, bool listing>
  void window_tokens(std::string_view text, std::size_t unfindable, const unsigned char* base,
                     std::uint64_t starts, std::uint64_t ends, std::uint64_t not_lower,
                     std::int64_t& missing);
  template <bool listing>
  const unsigned char* scan_windows(std::string_view text, std::size_t unfindable,
                                    const unsigned char* base, const unsigned char* end);

  const std::string_view text_;
  // A token whose lookup form is this long is longer than any run of the
  // word list without whitespace, so it can never be found: it is counted
  // there and then, and nothing more of it is stored.
  const std::size_t unfindable_length_;
  // The kernel that classifies 64 bytes at once, or none (byte by byte).
  using classify_fn = std::uint64_t (*)(const unsigned char*, std::uint64_t*);
  const classify_fn classify_;

  // Normalised bytes of the token being read: `token_size_` of `token_capacity_`.
  buffer token_;
  std::size_t token_size_ = 0;
  std::size_t token_capacity_ = 0;
  bool in_token_ = false;       // the last piece ended inside a token
  bool token_counted_ = false;  // that token is already known to be missing
  bool out_of_memory_ = false;
  bool stopped_ = false;
  std::int64_t issue_count_ = 0;

  // What listing needs: the first bytes of a token carried across pieces as
  // they stand (`original_size_` held of `original_length_`, never more than
  // `held_limit_` + 1), and the lines counted up to `counted_to_` in the
  // piece being fed.
  const missing_list list_;
  const std::size_t held_limit_;
  buffer original_;
  std::size_t original_size_ = 0;
  std::size_t original_capacity_ = 0;
  std::uint64_t original_length_ = 0;
  std::uint64_t lines_ = 0;
  const unsigned char* counted_to_ = nullptr;
};
