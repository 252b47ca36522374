// The scan of one document against one word list, fed in pieces of any size
// (a token may run across pieces), generic over what it tells: a sink sees
// each missing token, and whatever the sink does with it (counting it,
// listing it) costs the scan nothing more than the call, inlined.
//
// A sink has these members, called in document order; each `bool` one
// returns false to stop the scan there:
//   void piece(const unsigned char* begin)   a piece starts at `begin`
//   bool missing(const unsigned char* start, const unsigned char* stop,
//                std::string_view lookup)    a missing token, whole in the piece,
//                                            and its lookup form (see below)
//   bool carried(const unsigned char* from, const unsigned char* to, bool starts)
//                                            bytes of a token that runs on past
//                                            the piece, as they come; `starts`
//                                            with its first ones
//   bool missing_carried(std::string_view lookup)
//                                            that token ended, and is missing
//   void piece_end(const unsigned char* end) the piece is done
//   void read_done()                         what one read gave is checked;
//                                            the next read may wait
//   std::int64_t issue_count() const         missing tokens told so far
// Between a piece's piece() and piece_end() the bytes of the piece stay
// where they are. A lookup form is valid during the call; it is whole but
// when it is `held_past_longest_run` bytes longer than the list's longest run
// without whitespace, where the rest of it was not held: then no run of the
// list is within two edits of it either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checking/token_buffer.h"
#include "dictionary/dictionary.h"
#include "kernels/bytes.h"
#include "kernels/kernels.h"

// The sink of a count: an increment per missing token.
class counting_sink {
 public:
  void piece(const unsigned char*) {}
  bool missing(const unsigned char*, const unsigned char*, std::string_view) {
    ++count_;
    return true;
  }
  bool carried(const unsigned char*, const unsigned char*, bool) { return true; }
  bool missing_carried(std::string_view) {
    ++count_;
    return true;
  }
  void piece_end(const unsigned char*) {}
  void read_done() {}
  std::int64_t issue_count() const { return count_; }

 private:
  std::int64_t count_ = 0;  // never wraps
};

// How much of a token's lookup form is held past the word list's longest run
// without whitespace: a longer token can never be found, and with three
// bytes more than any run it is also more than two edits from every one, so
// what is held serves a search for corrections as well as the whole would.
constexpr std::size_t held_past_longest_run = 3;

// What every step of a scan reads and nothing changes: the word list, how
// much of a token is held, and the document's kernel.
struct scan_context {
  word_list list;
  std::size_t held;          // the list's longest run plus held_past_longest_run
  classify_kernel classify;  // nullptr: byte by byte
};

inline scan_context make_scan_context(const word_list& list) {
  return {list, list.longest_run + held_past_longest_run, list.kernels->classify};
}

// What a scan changes as it goes, and keeps from one piece to the next.
struct scan_state {
  token_buffer& token;       // the lookup form of a token carried or being normalised
  bool in_token = false;     // the last piece ended inside a token
  bool out_of_memory = false;
  bool stopped = false;      // by the sink or for want of memory
};

template <typename Sink>
class document_scan {
 public:
  // The word list, the sink and the token buffer must outlive the scan; the
  // buffer is emptied first.
  document_scan(const word_list& list, Sink& sink, token_buffer& tokens)
      : context_(make_scan_context(list)), sink_(sink), state_{tokens} {
    tokens.clear();
  }
  // The same with a token buffer of the scan's own.
  document_scan(const word_list& list, Sink& sink) : document_scan(list, sink, own_tokens_) {}
  document_scan(const document_scan&) = delete;
  document_scan& operator=(const document_scan&) = delete;

  // Scans `size` bytes that follow what the scan has seen so far; does
  // nothing once the scan has stopped.
  void feed(const char* data, std::size_t size);
  // Ends the scan at the end of the document: a last token is looked up too.
  void finish();

  // A token could not be held; the scan stopped before it.
  bool out_of_memory() const { return state_.out_of_memory; }
  // The scan stopped before the document's end: out of memory, or told to
  // by the sink.
  bool stopped() const { return state_.stopped; }

 private:
  const scan_context context_;
  Sink& sink_;
  token_buffer own_tokens_;
  scan_state state_;
};

// ---------------------------------------------------------------------------
// The steps, as free functions of the context (by value, so that the loops
// keep it in registers), the state and the sink.
//
// Most tokens lie wholly inside one piece and need no normalising (lower-case
// words with no punctuation): those are looked up where they lie, without a
// copy. The others are normalised into the token buffer first. Only a token
// that runs on past the end of a piece is carried over, normalised as it
// arrives, and never stored beyond the point where it can no longer be
// found.
namespace scan_steps {

// The first whitespace byte at or after p, or end.
inline const unsigned char* skip_token_bytes(classify_kernel classify, const unsigned char* p,
                                             const unsigned char* end) {
  if (classify != nullptr) {
    for (; end - p >= 64; p += 64) {
      std::uint64_t not_lower;
      std::uint64_t space = classify(p, &not_lower);
      if (space != 0) return p + __builtin_ctzll(space);
    }
  }
  while (p < end && kByteTable.kind[*p] != kSpace) ++p;
  return p;
}

// Ends the token held in the buffer: looks it up unless it is already too
// long to be found, and empties the buffer for the next one. Its original
// bytes are [start, stop) in the piece, or when `start` is null the ones the
// sink was given as carried.
template <typename Sink>
void end_buffered_token(const scan_context c, scan_state& s, Sink& sink,
                        const unsigned char* start, const unsigned char* stop) {
  const std::string_view lookup = s.token.text();
  const bool found =
      lookup.size() <= c.list.longest_run && dictionary_contains(c.list, lookup);
  const bool go_on =
      found ||
      (start != nullptr ? sink.missing(start, stop, lookup) : sink.missing_carried(lookup));
  s.token.clear();
  if (!go_on) s.stopped = true;
}

// A token found whole inside a piece, from `start` to the whitespace at
// `stop`, that is not all lower-case letters: it is normalised into the
// token buffer. When memory runs out the token is neither looked up nor
// told, and the scan stops there.
template <typename Sink>
void end_normalised_token(const scan_context c, scan_state& s, Sink& sink,
                          const unsigned char* start, const unsigned char* stop) {
  if (!s.token.append(start, stop, c.held)) {
    s.out_of_memory = s.stopped = true;
    return;
  }
  end_buffered_token(c, s, sink, start, stop);
}

// Any other whole token, lower-case letters only, is looked up where it
// lies. This is the inner step of the scan, small enough to be inlined into
// its loops.
template <typename Sink>
inline void end_whole_token(const scan_context c, scan_state& s, Sink& sink,
                            const unsigned char* start, const unsigned char* stop, bool lower) {
  if (!lower) {
    end_normalised_token(c, s, sink, start, stop);
    return;
  }
  const std::string_view token(reinterpret_cast<const char*>(start),
                               static_cast<std::size_t>(stop - start));
  if (!dictionary_contains(c.list, token) && !sink.missing(start, stop, token)) s.stopped = true;
}

// The tokens of one window that start and end in it, from `starts` and
// `ends` (see scan_windows), which hold as many bits as each other.
// `all_lower` says the window's tokens are all lower-case letters, the common
// case, which then skips the test per token. Starts and ends come from two
// masks rather than one, so that each token waits for one bit to be cleared,
// not two in a row.
template <bool all_lower, typename Sink>
inline void window_tokens(const scan_context c, scan_state& s, Sink& sink,
                          const unsigned char* base, std::uint64_t starts, std::uint64_t ends,
                          std::uint64_t not_lower) {
  while (starts != 0) {
    const std::size_t start = static_cast<unsigned>(__builtin_ctzll(starts));
    const std::size_t stop = static_cast<unsigned>(__builtin_ctzll(ends));
    starts &= starts - 1;
    ends &= ends - 1;
    if (all_lower ||
        (not_lower & ((std::uint64_t{1} << stop) - (std::uint64_t{1} << start))) == 0) {
      end_whole_token(c, s, sink, base + start, base + stop, true);
    } else {
      end_normalised_token(c, s, sink, base + start, base + stop);
    }
    if (s.stopped) return;
  }
}

// The fast path: 64 bytes classified at once, tokens found from the bit
// masks. A token starts at a token byte that follows whitespace and ends at
// the whitespace that follows a token byte. Within a window the two
// alternate: after the end of a token that came in from the window before,
// the n-th start pairs with the n-th end, except for a last start whose token
// runs on past the window. Returns where the byte-by-byte scan must go on:
// the start of a token that runs past the last whole window, or the first
// byte after it; when the scan stops, the result means nothing.
template <typename Sink>
const unsigned char* scan_windows(const scan_context c, scan_state& s, Sink& sink,
                                  const unsigned char* base, const unsigned char* end) {
  const unsigned char* open = nullptr;  // a token that runs on into the next window
  bool open_lower = true;
  std::uint64_t before = 0;  // 1 when the byte before the window is a token byte
  for (; end - base >= 64; base += 64) {
    std::uint64_t not_lower;
    const std::uint64_t space = c.classify(base, &not_lower);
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
      end_whole_token(c, s, sink, open, base + stop, lower);
      if (s.stopped) break;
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
      window_tokens<true>(c, s, sink, base, starts, ends, not_lower);
    else
      window_tokens<false>(c, s, sink, base, starts, ends, not_lower);
    if (s.stopped) break;
  }
  return open != nullptr ? open : base;
}

// The token carried into this piece has ended.
template <typename Sink>
void end_carried_token(const scan_context c, scan_state& s, Sink& sink) {
  s.in_token = false;
  end_buffered_token(c, s, sink, nullptr, nullptr);
}

template <typename Sink>
void feed_piece(const scan_context c, scan_state& s, Sink& sink, const unsigned char* p,
                const unsigned char* const end) {
  if (s.in_token) {
    const unsigned char* stop = skip_token_bytes(c.classify, p, end);
    if (!sink.carried(p, stop, false)) {
      s.stopped = true;
      return;
    }
    if (!s.token.append(p, stop, c.held)) {
      s.out_of_memory = s.stopped = true;
      return;
    }
    if (stop == end) return;
    p = stop;
    end_carried_token(c, s, sink);
    if (s.stopped) return;
  }
  if (c.classify != nullptr) {
    p = scan_windows(c, s, sink, p, end);
    if (s.stopped) return;
  }

  for (;;) {
    while (p < end && kByteTable.kind[*p] == kSpace) ++p;
    if (p == end) return;
    const unsigned char* const start = p;
    unsigned classes = kLower;
    for (; p < end; ++p) {
      unsigned kind = kByteTable.kind[*p];
      if (kind == kSpace) break;
      classes |= kind;
    }
    if (p == end) {
      s.in_token = true;
      if (!sink.carried(start, end, true)) {
        s.stopped = true;
        return;
      }
      if (!s.token.append(start, end, c.held)) s.out_of_memory = s.stopped = true;
      return;
    }
    end_whole_token(c, s, sink, start, p, classes == kLower);
    if (s.stopped) return;
  }
}

}  // namespace scan_steps

template <typename Sink>
void document_scan<Sink>::feed(const char* data, std::size_t size) {
  if (state_.stopped) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  sink_.piece(p);
  scan_steps::feed_piece(context_, state_, sink_, p, p + size);
  if (!state_.stopped) sink_.piece_end(p + size);
}

template <typename Sink>
void document_scan<Sink>::finish() {
  if (!state_.in_token || state_.stopped) return;
  scan_steps::end_carried_token(context_, state_, sink_);
}
