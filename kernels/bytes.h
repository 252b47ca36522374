// What each byte of a document is to the scan, and the lookup form of a run
// of token bytes.
#pragma once

#include <cstddef>

#include "kernels/classify.h"

// Every byte of a document falls in one of four classes. Removing the 25
// characters one after another and then lowering A to Z gives the same
// result as one pass that drops or maps each byte on its own, because each
// byte's fate depends on nothing but its value; so one table serves both.
// The classes are bits, so that OR-ing them over a token tells whether it is
// made of lower-case letters alone and can be looked up where it lies.
enum byte_class : unsigned char { kLower = 0, kOther = 1, kDrop = 2, kSpace = 4 };

inline constexpr char kStrippedPunctuation[] = "()/\"'!@#$%^&*-+=,.?`~[]{}";
// The classic C locale's isspace(): space, \t, \n, \v, \f, \r.
inline constexpr char kWhitespace[] = " \t\n\v\f\r";

struct byte_table {
  unsigned char kind[256];
  unsigned char lowered[256];
};

constexpr byte_table make_byte_table() {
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

inline constexpr byte_table kByteTable = make_byte_table();
static_assert(sizeof(kStrippedPunctuation) - 1 == 25, "the stripped set has 25 characters");

// The dropped characters in five tests, not eight ranges, for vector code
// without a byte shuffle: ! to / are one range, the bit 0x20 set folds
// @ [ ] ^ onto ` { } ~, and the bit 0x02 set folds = onto ?.
constexpr bool dropped_by_tests(int b) {
  const int up = b | 0x20;
  return (b >= 0x21 && b <= 0x2F) || up == '`' || up == '{' || up == '}' || up == '~' ||
         (b | 0x02) == '?';
}

constexpr bool tests_are_the_dropped_characters() {
  for (int b = 0; b < 256; ++b)
    if (dropped_by_tests(b) != (kByteTable.kind[b] == kDrop)) return false;
  return true;
}
static_assert(tests_are_the_dropped_characters(), "the tests are the dropped characters");

// Writes the lookup form of [from, to) to `out`, at most `room` bytes of it,
// and returns how many it wrote. `out` may be `from`: it never runs ahead.
inline std::size_t normalise_token(const unsigned char* from, const unsigned char* to,
                                   unsigned char* out, std::size_t room) {
  std::size_t length = 0;
  for (; from < to && length < room; ++from) {
    if (kByteTable.kind[*from] == kDrop) continue;
    out[length++] = kByteTable.lowered[*from];
  }
  return length;
}
