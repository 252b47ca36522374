// What the Windows platform files share of opening a text file.
#pragma once

#include <cstdio>

// Opens the file at the UTF-16 `path` as open_text_file() opens a WTF-8
// one, so that a walk opens its files by their \\?\ form at any depth.
std::FILE* open_text_file_wide(const wchar_t* path);

// Writes into `to` (32,768 units) the \\?\ form of the full path of the
// UTF-16 `given` (\\server\share as \\?\UNC\server\share; a path in a
// device form already stays as it is); 0, or why not as an errno value.
// Opened so, a name that Windows would take for a device (aux.txt, nul,
// com1.h) is the file of that name.
int device_form_of(const char16_t* given, char16_t* to);
