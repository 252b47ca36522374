/*
 * Converts names between UTF-16 and WTF-8, one character at a time, with no state kept between
 * calls. Both directions go through a code point: units or bytes are gathered into it, then it is
 * split again by size. They differ when room runs out: one shortens the name, the other fails.
 */
#include "platform/wtf8.h"

namespace {

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void wtf8_from_utf16(const char16_t* from, char* to, std::size_t room) {
  std::size_t at = 0;
  for (; *from != 0; ++from) {
    unsigned point = *from;
    // A surrogate pair is one character; a lone surrogate is written as
    // itself, which plain UTF-8 would refuse.
    if (is_high_surrogate(point) && is_low_surrogate(from[1])) {
      // Each half gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600.
      point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<unsigned>(from[1]) - 0xDC00);
      ++from;
    }
    unsigned char bytes[4];
    std::size_t n = 0;
    if (point < 0x80) {
      bytes[n++] = static_cast<unsigned char>(point);
    } else if (point < 0x800) {
      bytes[n++] = static_cast<unsigned char>(0xC0 | point >> 6);
      bytes[n++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      bytes[n++] = static_cast<unsigned char>(0xE0 | point >> 12);
      bytes[n++] = static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    } else {
      bytes[n++] = static_cast<unsigned char>(0xF0 | point >> 18);
      bytes[n++] = static_cast<unsigned char>(0x80 | (point >> 12 & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    }
    // Stopping at equality keeps a byte for the NUL: with room 4, one three-byte character fits.
    if (at + n >= room) break;
    for (std::size_t i = 0; i < n; ++i) to[at++] = static_cast<char>(bytes[i]);
  }
  to[at] = '\0';
}

// On false, `to` may hold a partial name with no terminating NUL.
bool utf16_from_wtf8(const char* from, char16_t* to, std::size_t room) {
  const auto* p = reinterpret_cast<const unsigned char*>(from);
  std::size_t at = 0;
  while (*p != 0) {
    unsigned point = 0;
    int more = 0;
    unsigned least = 0;
    if (*p < 0x80) {
      point = *p;
    } else if (*p >= 0xC2 && *p <= 0xDF) {
      point = *p & 0x1Fu, more = 1, least = 0x80;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
      point = *p & 0x0Fu, more = 2, least = 0x800;
    } else if (*p >= 0xF0 && *p <= 0xF4) {
      point = *p & 0x07u, more = 3, least = 0x10000;
    } else {
      return false;
    }
    ++p;
    for (int i = 0; i < more; ++i, ++p) {
      // The terminating NUL fails this test too, so a sequence cut short never reads past the end.
      if ((*p & 0xC0) != 0x80) return false;
      point = point << 6 | (*p & 0x3Fu);
    }
    // `least` refuses overlong forms: E0 80 80 gives 0, below 0x800. Surrogates pass, so ED A0 80
    // yields the lone unit D800.
    if (point < least || point > 0x10FFFF) return false;
    if (point >= 0x10000) {
      if (at + 2 >= room) return false;
      to[at++] = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      to[at++] = static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      if (at + 1 >= room) return false;
      to[at++] = static_cast<char16_t>(point);
    }
  }
  // The loop keeps `at` below `room`, so this catches only a `room` of 0.
  if (at >= room) return false;
  to[at] = 0;
  return true;
}
