// Opening the program's input files. Both inputs (the word list and the
// document) are opened the same way, so the rule lives in one place.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens `path` for reading as text, taking no lock; nullptr when it cannot be
// opened or names a directory, with errno saying why.
std::FILE* open_text_file(const char* path);

// The size in bytes of the regular file open as `file`; -1 for anything
// else (a pipe, a terminal, a device), whose end cannot be known in advance.
std::int64_t text_file_size(std::FILE* file);
