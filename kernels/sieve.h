// The first, cheap pass of a search for corrections: the words of the word
// list that could be within two edits of a misspelt word, found 64 bytes at a
// time. One kernel per instruction set (listed in kernels/kernels.h); all
// hand over the same words.
#pragma once

#include <cstddef>
#include <cstdint>

// What the sieve knows of the misspelt word. A word of the list (a maximal
// run without whitespace) passes when at most two of its bytes are foreign,
// and its lookup form is `shortest[f]` to `longest` bytes long, f being how
// many foreign bytes it has. A foreign byte is one that the misspelt word
// lacks, or a first byte that is none of the misspelt word's first three, or
// a last byte none of its last three: within two edits, each of those must
// be an edit of its own (put in or replaced), since matching it with a
// byte further in would take three. A word shorter than the misspelt one
// has lost a byte to each edit that shortened it, which then brought in
// none. A word whose length is outside the narrower window near_shortest[f]
// to near_longest passes only if its first byte is `far_first` (when that
// is a byte value, 0 to 255). A kernel may let more words through, never
// fewer.
struct sieve_pattern {
  const unsigned char* typed;  // the misspelt word's lookup form
  std::size_t typed_size;
  std::size_t shortest[3];  // each at least 1
  std::size_t longest;
  std::size_t near_shortest[3];  // each at least shortest[f]
  std::size_t near_longest;      // at most longest
  unsigned far_first;            // a byte value, or 256 for any
  // Per byte value: kSieveSpace, kSieveDrop (one of the characters that the
  // lookup form drops) or kSieveForeign (neither, and neither it nor its
  // lower-case letter is in the misspelt word), or 0; and kSieveHead,
  // kSieveTail when it or its lower-case letter is one of the first three,
  // the last three bytes of the misspelt word.
  unsigned char kind[256];
  // The same foreign test by the byte's two halves, as a shuffle looks it up:
  // bit (b >> 4) & 7 of in_word[b & 15] is set when some byte of the word, or
  // its capital, has those halves. Bytes that share a low half and differ by
  // 0x80 share a bit, which only lets more words through.
  unsigned char in_word[16];
  // The same, for kSieveHead and kSieveTail.
  unsigned char in_head[16], in_tail[16];
  // The dropped characters by halves: bit b >> 4 of dropped[b & 15]. All of
  // them are below 0x80, so this is exact.
  unsigned char dropped[16];
};
enum sieve_kind : unsigned char {
  kSieveSpace = 1,
  kSieveDrop = 2,
  kSieveForeign = 4,
  kSieveHead = 8,
  kSieveTail = 16
};

// Called with each word that passes, in list order: its bytes as they stand
// in the text. `context` is the caller's.
using sieve_sink = void (*)(void* context, const unsigned char* word, std::size_t size);

// Hands `sink` the words of text[0, size) that may pass `pattern`.
using sieve_kernel = void (*)(const unsigned char* text, std::size_t size,
                              const sieve_pattern& pattern, sieve_sink sink, void* context);

// The kernel every CPU runs.
void sieve_portable(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                    sieve_sink sink, void* context);

// Several misspelt words sieved in one pass over the text: what the words'
// bytes are is worked out once for each 64 bytes, and each word then takes
// only a few of those masks. Each word gets the same words of the text
// (in list order, through `sink` with its own context) that the one-word
// sieve would hand it, or more.
constexpr std::size_t kSieveBatch = 32;
constexpr std::size_t kSieveBytes = 64;
struct sieve_batch {
  std::size_t count;  // words, at most kSieveBatch
  const sieve_pattern* pattern[kSieveBatch];
  void* context[kSieveBatch];
  // The bytes of every word, each with the bit 0x20 set (which lowers A to
  // Z) and each once: position k of a text's 64 bytes holds byte[i] when
  // (text byte | 0x20) == byte[i]. Some other bytes than a word's own and
  // their capitals match so too (0x10 for '0'), which only lets more
  // words through.
  unsigned char byte[kSieveBytes];
  std::size_t bytes;
  // For word j: the indexes in byte[] of its bytes, of its first three and
  // of its last three, `uses[j][part]` of each (part 0, 1, 2); after those,
  // kSieveBytes, which names no byte.
  unsigned char index[kSieveBatch][3][kSieveBytes];
  unsigned char uses[kSieveBatch][3];
};

// Adds a word to the batch: false, and the batch as it was, when it is full
// or the word's bytes do not fit beside the others'. `pattern` must outlive
// the batch's sieve.
bool sieve_batch_add(sieve_batch& batch, const sieve_pattern& pattern, void* context);

// Hands each word of `batch` what the one-word sieve would.
using sieve_batch_kernel = void (*)(const unsigned char* text, std::size_t size,
                                    const sieve_batch& batch, sieve_sink sink);

void sieve_batch_portable(const unsigned char* text, std::size_t size, const sieve_batch& batch,
                          sieve_sink sink);
