#include "checking/checking.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checking/classify.h"
#include "dictionary/dictionary.h"
#include "platform/instruction_set.h"
#include "platform/text_file.h"

namespace {

// Every byte of a document falls in one of four classes. Removing the 25
// characters one after another and then lowering A to Z gives the same
// result as one pass that drops or maps each byte on its own, because each
// byte's fate depends on nothing but its value; so one table serves both.
// The classes are bits, so that OR-ing them over a token tells whether it is
// made of lower-case letters alone and can be looked up where it lies.
enum byte_class : unsigned char { kLower = 0, kOther = 1, kDrop = 2, kSpace = 4 };

constexpr char kStrippedPunctuation[] = "()/\"'!@#$%^&*-+=,.?`~[]{}";
// The classic C locale's isspace(): space, \t, \n, \v, \f, \r.
constexpr char kWhitespace[] = " \t\n\v\f\r";

struct byte_table {
  unsigned char kind[256];
  unsigned char lowered[256];
};

constexpr byte_table make_table() {
  byte_table table{};
  for (int c = 0; c < 256; ++c) {
    bool upper = c >= 'A' && c <= 'Z';
    table.kind[c] = is_lower_letter(static_cast<unsigned char>(c)) ? kLower : kOther;
    table.lowered[c] = static_cast<unsigned char>(upper ? c + ('a' - 'A') : c);
  }
  for (const char* p = kStrippedPunctuation; *p != '\0'; ++p)
    table.kind[static_cast<unsigned char>(*p)] = kDrop;
  for (const char* p = kWhitespace; *p != '\0'; ++p)
    table.kind[static_cast<unsigned char>(*p)] = kSpace;
  return table;
}

constexpr byte_table kTable = make_table();
static_assert(sizeof(kStrippedPunctuation) - 1 == 25, "the stripped set has 25 characters");

constexpr std::size_t kReadBlock = 1 << 18;
// With progress to tell, a block is fed in pieces of this size and progress
// is told after each: against a large word list one block can take many
// seconds, and a person watching must see the figure move. A piece of 4 KiB
// costs a clock read and a token carried over per piece, nothing measurable.
constexpr std::size_t kProgressPiece = 1 << 12;

// Writes the lookup form of [from, to) to `out`, at most `room` bytes of it,
// and returns how many it wrote. `out` may be `from`: it never runs ahead.
std::size_t normalise_bytes(const unsigned char* from, const unsigned char* to,
                            unsigned char* out, std::size_t room) {
  std::size_t length = 0;
  for (; from < to && length < room; ++from) {
    if (kTable.kind[*from] == kDrop) continue;
    out[length++] = kTable.lowered[*from];
  }
  return length;
}

// The first whitespace byte at or after p, or end.
const unsigned char* skip_token_bytes(classify_kernel classify, const unsigned char* p,
                                      const unsigned char* end) {
  if (classify != nullptr) {
    for (; end - p >= 64; p += 64) {
      std::uint64_t not_lower;
      std::uint64_t space = classify(p, &not_lower);
      if (space != 0) return p + __builtin_ctzll(space);
    }
  }
  while (p < end && kTable.kind[*p] != kSpace) ++p;
  return p;
}

}  // namespace

void normalise_token(std::string& token) {
  auto* bytes = reinterpret_cast<unsigned char*>(token.data());
  token.resize(normalise_bytes(bytes, bytes + token.size(), bytes, token.size()));
}

// Most tokens lie wholly inside one piece and need no normalising (lower-case
// words with no punctuation): those are looked up where they lie, without a
// copy. The others are normalised into the token buffer first. Only a token
// that runs on past the end of a piece is carried over, normalised as it
// arrives, and never stored beyond the point where it is longer than any
// run of the word list without whitespace, so memory never grows with the
// length of a token.
// The token buffer never starts smaller than this, so that the short tokens
// that need normalising (most of them) never make it grow.
constexpr std::size_t kFirstTokenCapacity = 256;

// Makes room in the token buffer for `more` normalised bytes, never beyond
// `unfindable` bytes in all; false when memory has run out. The buffer grows to
// exactly what the token needs, not to a multiple of it: realloc() of a large
// block remaps its pages instead of copying them, so a long token that grows
// piece by piece never needs its old and new blocks side by side, and memory
// stays at the longest token the word list could hold.
bool document_scan::reserve_token(std::size_t more, std::size_t unfindable) {
  const std::size_t needed = std::min(token_size_ + more, unfindable);
  if (needed <= token_capacity_) return true;
  return grow(token_, token_capacity_, std::max(needed, std::min(kFirstTokenCapacity, unfindable)));
}

// Grows `buffer` of `capacity` bytes to `needed`; false, and the scan
// stopped, when memory has run out.
bool document_scan::grow(buffer& bytes, std::size_t& capacity, std::size_t needed) {
  void* grown = std::realloc(bytes.get(), needed);
  if (grown == nullptr) {
    out_of_memory_ = stopped_ = true;
    return false;
  }
  (void)bytes.release();
  bytes.reset(static_cast<unsigned char*>(grown));
  capacity = needed;
  return true;
}

// Appends the normalised form of [from, to), which holds no whitespace, to
// the token being read; false when memory has run out. A token of
// `unfindable` normalised bytes is counted there and then.
bool document_scan::append_normalised(std::size_t unfindable, const unsigned char* from,
                                      const unsigned char* to) {
  if (token_counted_) return true;
  if (!reserve_token(static_cast<std::size_t>(to - from), unfindable)) return false;
  token_size_ += normalise_bytes(from, to, token_.get() + token_size_, unfindable - token_size_);
  if (token_size_ == unfindable) {
    ++issue_count_;
    token_counted_ = true;
  }
  return true;
}

// Ends the token held in the buffer: looks it up unless it is already
// counted, and empties the buffer for the next one. The token's original
// bytes are [start, stop) in the piece, or when `start` is null the ones
// carried across pieces.
void document_scan::end_buffered_token(std::string_view text, const unsigned char* start,
                                       const unsigned char* stop) {
  const bool counted = token_counted_;
  const bool found =
      !counted && dictionary_contains(text, std::string_view(
                                                reinterpret_cast<const char*>(token_.get()),
                                                token_size_));
  token_size_ = 0;
  token_counted_ = false;
  if (found) return;
  if (!counted) ++issue_count_;
  if (list_.tell == nullptr) return;
  if (start != nullptr)
    report_missing(start, stop);
  else
    report_carried();
}

// A token found whole inside a piece, from `start` to the whitespace at
// `stop`, that is not all lower-case letters: it is normalised into the
// token buffer.
// When memory runs out the token is neither looked up nor counted, and the
// scan stops there.
void document_scan::end_normalised_token(std::string_view text, std::size_t unfindable,
                                         const unsigned char* start, const unsigned char* stop) {
  if (append_normalised(unfindable, start, stop)) end_buffered_token(text, start, stop);
}

// Any other whole token, lower-case letters only, is looked up where it
// lies. This is the inner step of the document scan, kept small enough to
// be inlined into its loops.
inline void document_scan::end_whole_token(std::string_view text, std::size_t unfindable,
                                            const unsigned char* start, const unsigned char* stop,
                                            bool lower) {
  if (!lower)
    end_normalised_token(text, unfindable, start, stop);
  else if (!dictionary_contains(text, std::string_view(reinterpret_cast<const char*>(start),
                                                       static_cast<std::size_t>(stop - start)))) {
    ++issue_count_;
    if (list_.tell != nullptr) report_missing(start, stop);
  }
}

// The tokens of one window that start and end in it, from `starts` and
// `ends` (see scan_windows), which hold as many bits as each other.
// `all_lower` says the window's tokens are all lower-case letters, the common
// case, which then skips the test per token. Starts and ends come from two masks rather
// than one, so that each token waits for one bit to be cleared, not two in a
// row. Tokens looked up here and not found are added to `missing`, a local
// count rather than one behind a pointer, so that no store in the loop makes
// the compiler fetch the dictionary text again. `listing` tells each missing
// token as well, at the cost of a branch per token that only listing pays.
template <bool all_lower, bool listing>
inline void document_scan::window_tokens(std::string_view text, std::size_t unfindable,
                                         const unsigned char* base, std::uint64_t starts,
                                         std::uint64_t ends, std::uint64_t not_lower,
                                         std::int64_t& missing) {
  while (starts != 0) {
    const std::size_t start = static_cast<unsigned>(__builtin_ctzll(starts));
    const std::size_t stop = static_cast<unsigned>(__builtin_ctzll(ends));
    starts &= starts - 1;
    ends &= ends - 1;
    const char* token = reinterpret_cast<const char*>(base + start);
    if (all_lower || (not_lower & ((std::uint64_t{1} << stop) - (std::uint64_t{1} << start))) == 0) {
      const bool found = dictionary_contains(text, std::string_view(token, stop - start));
      missing += !found;
      if (listing && !found) {
        report_missing(base + start, base + stop);
        if (stopped_) return;
      }
    } else {
      end_normalised_token(text, unfindable, base + start, base + stop);
      if (stopped_) return;
    }
  }
}

// The fast path: 64 bytes classified at once, tokens found from the bit
// masks. A token starts at a token byte that follows whitespace and ends at
// the whitespace that follows a token byte. Within a window the two alternate:
// after the end of a token that came in from the window before, the n-th
// start pairs with the n-th end, except for a last start whose token runs on
// past the window. Returns where the byte-by-byte scan must go on: the start
// of a token that runs past the last whole window, or the first byte after it;
// when the scan stops, the result means nothing.
template <bool listing>
const unsigned char* document_scan::scan_windows(std::string_view text, std::size_t unfindable,
                                                 const unsigned char* base,
                                                 const unsigned char* end) {
  const classify_kernel classify = classify_;
  const unsigned char* open = nullptr;  // a token that runs on into the next window
  bool open_lower = true;
  std::uint64_t before = 0;  // 1 when the byte before the window is a token byte
  std::int64_t missing = 0;
  for (; end - base >= 64; base += 64) {
    std::uint64_t not_lower;
    const std::uint64_t space = classify(base, &not_lower);
    const std::uint64_t token = ~space;
    const std::uint64_t after_token = token << 1 | before;
    std::uint64_t starts = token & ~after_token;
    std::uint64_t ends = space & after_token;
    before = token >> 63;
    if (open != nullptr) {
      if (ends == 0) {
        open_lower = open_lower && not_lower == 0;
        continue;
      }
      const std::size_t stop = static_cast<unsigned>(__builtin_ctzll(ends));
      ends &= ends - 1;
      const bool lower = open_lower && (not_lower & ((std::uint64_t{1} << stop) - 1)) == 0;
      end_whole_token(text, unfindable, open, base + stop, lower);
      if (stopped_) break;
      open = nullptr;
    }
    if (before != 0) {
      // The last byte is a token byte, and its token started in this window.
      const unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(starts));
      starts &= ~(std::uint64_t{1} << last);
      open = base + last;
      open_lower = (not_lower >> last) == 0;
    }
    if (not_lower == 0)
      window_tokens<true, listing>(text, unfindable, base, starts, ends, not_lower, missing);
    else
      window_tokens<false, listing>(text, unfindable, base, starts, ends, not_lower, missing);
    if (stopped_) break;
  }
  issue_count_ += missing;
  return open != nullptr ? open : base;
}

namespace {

// A token holds no whitespace, so it can only be found inside a run of the
// word list's text that holds none either: a token longer than the longest
// such run (23 bytes for a real English list) is missing whatever its bytes,
// and need not be held beyond that. One pass over the list per check.
std::size_t longest_run_without_whitespace(std::string_view text) {
  std::size_t longest = 0, run = 0;
  for (unsigned char c : text) {
    run = kTable.kind[c] == kSpace ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

}  // namespace

document_scan::document_scan(std::string_view dictionary_text, missing_list list)
    : text_(dictionary_text),
      unfindable_length_(longest_run_without_whitespace(dictionary_text) + 1),
      classify_(classify_kernel_for(chosen_instruction_set())),
      list_(list),
      held_limit_(std::max(dictionary_text.size(), kShortenedToken)) {}

// Listing a token that runs across pieces needs its bytes as they stand,
// which the normalised copy has lost: they are kept beside it, but only as
// far as they can be handed over whole. A token longer than the word list
// and than kShortenedToken is shortened anyway, so nothing past held_limit_
// is kept, and one byte more to tell where a character ends.
bool document_scan::append_original(const unsigned char* from, const unsigned char* to) {
  const std::size_t size = static_cast<std::size_t>(to - from);
  original_length_ += size;
  const std::size_t keep = std::min(size, held_limit_ + 1 - original_size_);
  if (keep == 0) return true;
  if (original_size_ + keep > original_capacity_ &&
      !grow(original_, original_capacity_,
            std::max(original_size_ + keep, std::min(kFirstTokenCapacity, held_limit_ + 1))))
    return false;
  std::memcpy(original_.get() + original_size_, from, keep);
  original_size_ += keep;
  return true;
}

// Hands a missing token of `length` bytes, whose first `size` bytes are at
// `bytes`, to the list. A token holds no newline, so the line it ends on is
// the line it started on, wherever that was.
void document_scan::tell_missing(const unsigned char* bytes, std::size_t size,
                                 std::uint64_t length) {
  missing_token token{reinterpret_cast<const char*>(bytes), size, false, lines_ + 1};
  if (length > held_limit_) {
    std::size_t cut = kShortenedToken;
    // Back to the first byte of a character: at most three continuation bytes.
    while (cut > kShortenedToken - 3 && (bytes[cut] & 0xC0) == 0x80) --cut;
    token.size = cut;
    token.shortened = true;
  }
  if (!list_.tell(list_.context, token)) stopped_ = true;
}

// A missing token that lies whole in the piece being fed.
void document_scan::report_missing(const unsigned char* start, const unsigned char* stop) {
  lines_ += static_cast<std::uint64_t>(std::count(counted_to_, start, '\n'));
  counted_to_ = start;
  const std::size_t size = static_cast<std::size_t>(stop - start);
  tell_missing(start, size, size);
}

// A missing token that began in an earlier piece.
void document_scan::report_carried() {
  tell_missing(original_.get(), original_size_, original_length_);
}

void document_scan::feed(const char* data, std::size_t size) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  if (stopped_) return;
  if (list_.tell == nullptr) {
    feed_piece(p, p + size);
    return;
  }
  counted_to_ = p;
  feed_piece(p, p + size);
  if (stopped_) return;
  lines_ += static_cast<std::uint64_t>(std::count(counted_to_, p + size, '\n'));
  counted_to_ = nullptr;
}

void document_scan::feed_piece(const unsigned char* p, const unsigned char* const end) {
  const std::string_view text = text_;
  const std::size_t unfindable = unfindable_length_;
  const bool listing = list_.tell != nullptr;

  if (in_token_) {
    const unsigned char* stop = skip_token_bytes(classify_, p, end);
    if (listing && !append_original(p, stop)) return;
    if (!append_normalised(unfindable, p, stop) || stop == end) return;
    p = stop;
    finish();
    if (stopped_) return;
  }
  if (classify_ != nullptr) {
    p = listing ? scan_windows<true>(text, unfindable, p, end)
                : scan_windows<false>(text, unfindable, p, end);
    if (stopped_) return;
  }

  for (;;) {
    while (p < end && kTable.kind[*p] == kSpace) ++p;
    if (p == end) return;
    const unsigned char* const start = p;
    unsigned classes = kLower;
    for (; p < end; ++p) {
      unsigned kind = kTable.kind[*p];
      if (kind == kSpace) break;
      classes |= kind;
    }
    if (p == end) {
      in_token_ = true;
      original_size_ = 0;
      original_length_ = 0;
      if (listing && !append_original(start, end)) return;
      append_normalised(unfindable, start, end);
      return;
    }
    end_whole_token(text, unfindable, start, p, classes == kLower);
    if (stopped_) return;
  }
}

void document_scan::finish() {
  if (!in_token_ || stopped_) return;
  in_token_ = false;
  end_buffered_token(text_, nullptr, nullptr);
}

// The read block is static: one fixed buffer for the whole run, taken when
// the program is loaded, so that a word list which leaves little memory
// cannot stop the document from being read. check_document() is therefore
// not reentrant, which a one-threaded program never needs.
document_check check_open_document(std::FILE* file, std::string_view dictionary_text,
                                   check_progress progress, missing_list list) {
  static char block[kReadBlock];
  document_check result;
  result.opened = true;
  const std::int64_t size = progress.tell != nullptr ? text_file_size(file) : -1;
  document_scan scan(dictionary_text, list);
  int read_error = 0;
  std::uint64_t done = 0;
  for (;;) {
    std::size_t got = read_text_block(file, block, kReadBlock, &read_error);
    if (progress.tell == nullptr) {
      scan.feed(block, got);
    } else {
      for (std::size_t at = 0; at < got && !scan.stopped(); at += kProgressPiece) {
        const std::size_t piece = std::min(kProgressPiece, got - at);
        scan.feed(block + at, piece);
        progress.tell(progress.context, done + at + piece, size);
      }
      if (got == 0) progress.tell(progress.context, done, size);
    }
    if (scan.stopped()) break;
    done += got;
    if (got < kReadBlock) break;
  }
  scan.finish();

  result.complete = read_error == 0 && !scan.stopped();
  result.error = scan.out_of_memory() ? ENOMEM : read_error;
  result.issue_count = scan.issue_count();
  return result;
}

document_check check_document(const char* path, std::string_view dictionary_text,
                              check_progress progress, missing_list list) {
  std::FILE* file = open_text_file(path);
  if (file == nullptr) {
    document_check result;
    result.error = errno;
    return result;
  }
  // The block is our buffer; stdio's own would only add a copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  document_check result = check_open_document(file, dictionary_text, progress, list);
  std::fclose(file);
  return result;
}
