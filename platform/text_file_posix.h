// What the POSIX platform files share of opening a text file.
#pragma once

#include <cstdio>

// Opens the file `name` of the open directory `directory` as
// open_text_file() opens a path, so that a file at any depth opens.
std::FILE* open_text_file_at(int directory, const char* name);
