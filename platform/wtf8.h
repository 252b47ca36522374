// File names between Windows' UTF-16 and the byte strings the program
// passes around. WTF-8 is UTF-8 in which an unpaired surrogate (a Windows
// file name may hold one) is written as if it were a character, so every
// UTF-16 name survives the round trip unchanged. Written on char16_t so that
// both directions are tested on any platform.
#pragma once

#include <cstddef>

// Writes the NUL-terminated `from` into `to` as WTF-8 with its terminating
// NUL, in at most `room` bytes (room >= 1); a name too long is cut short at
// a whole character. Three bytes per unit always suffice.
void wtf8_from_utf16(const char16_t* from, char* to, std::size_t room);

// Writes the NUL-terminated WTF-8 `from` into `to` as UTF-16 with its
// terminating NUL, in at most `room` units; false for bytes that are not
// WTF-8 or a name that does not fit.
bool utf16_from_wtf8(const char* from, char16_t* to, std::size_t room);
