// What the Windows platform files share of opening a text file.
#pragma once

#include <cstdio>

// Opens the file at the UTF-16 `path` as open_text_file() opens a WTF-8
// one, so that a walk opens its files by their \\?\ form at any depth.
std::FILE* open_text_file_wide(const wchar_t* path);
