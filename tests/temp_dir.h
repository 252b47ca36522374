// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <string>

struct temp_dir {
  std::string path;
};

// Creates a new empty directory under $TMPDIR (or /tmp).
temp_dir make_temp_dir();

// Removes the directory and everything below it.
void remove_temp_dir(const temp_dir& dir);

// Writes `bytes` to `path`, replacing what was there.
void write_file(const std::string& path, const std::string& bytes);
