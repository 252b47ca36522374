// The first, cheap pass of a search for corrections: the words of the word
// list that could be within two edits of a misspelt word, found 64 bytes at a
// time. One kernel per instruction set (listed in checking/kernels.h); all
// hand over the same words.
#pragma once

#include <cstddef>
#include <cstdint>

// What the sieve knows of the misspelt word. A word of the list (a maximal
// run without whitespace) passes when at most two of its bytes can be none of
// the misspelt word's, and its lookup form is `shortest[f]` to `longest`
// bytes long, f being how many such foreign bytes it has: each edit brings
// in at most one byte, and a transposition none, and a word shorter than
// the misspelt one has lost a byte to each edit that shortened it, which
// then brought in none. A kernel may let more words through, never fewer.
struct sieve_pattern {
  std::size_t shortest[3];  // each at least 1
  std::size_t longest;
  // Per byte value: kSieveSpace, kSieveDrop (one of the characters that the
  // lookup form drops) or kSieveForeign (neither, and neither it nor its
  // lower-case letter is in the misspelt word), or 0.
  unsigned char kind[256];
  // The same foreign test by the byte's two halves, as a shuffle looks it up:
  // bit (b >> 4) & 7 of in_word[b & 15] is set when some byte of the word, or
  // its capital, has those halves. Bytes that share a low half and differ by
  // 0x80 share a bit, which only lets more words through.
  unsigned char in_word[16];
  // The dropped characters by halves: bit b >> 4 of dropped[b & 15]. All of
  // them are below 0x80, so this is exact.
  unsigned char dropped[16];
};
enum sieve_kind : unsigned char { kSieveSpace = 1, kSieveDrop = 2, kSieveForeign = 4 };

// Called with each word that passes, in list order: its bytes as they stand
// in the text. `context` is the caller's.
using sieve_sink = void (*)(void* context, const unsigned char* word, std::size_t size);

// Hands `sink` the words of text[0, size) that may pass `pattern`.
using sieve_kernel = void (*)(const unsigned char* text, std::size_t size,
                              const sieve_pattern& pattern, sieve_sink sink, void* context);

// The kernel every CPU runs.
void sieve_portable(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                    sieve_sink sink, void* context);
