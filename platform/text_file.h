// Opening and reading the program's input files. Both inputs (the word list
// and the document) are opened and read the same way, so the rule lives in
// one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens `path` for reading as text, taking no lock; nullptr when it cannot be
// opened or names a directory, with errno saying why.
std::FILE* open_text_file(const char* path);

// The size in bytes of the regular file open as `file`; -1 for anything
// else (a pipe, a terminal, a device), whose end cannot be known in advance.
std::int64_t text_file_size(std::FILE* file);

// Reads up to `size` bytes into `block`, as fread() does. When the read stops
// short for an error, `*error` is set to why (an errno value; EIO when the C
// library gives none); otherwise it is left as it was.
std::size_t read_text_block(std::FILE* file, char* block, std::size_t size, int* error);
