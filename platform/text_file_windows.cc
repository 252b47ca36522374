#include "platform/text_file.h"

// The C run-time refuses to open a directory, and text mode ("r") does the
// platform's conversions: CR LF becomes LF and a byte 0x1A ends the file.
std::FILE* open_text_file(const char* path) { return std::fopen(path, "r"); }
