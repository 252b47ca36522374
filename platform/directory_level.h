// What the walk of platform/directory.h keeps of each directory on its path,
// shared by the walk (directory.cc) and the platform's part of it
// (directory_posix.cc, directory_windows.cc) alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/directory.h"

// What a directory entry is; a symbolic link is that, whatever it points to.
enum class entry_kind : char { regular = 'f', directory = 'd', link = 'l', other = 'o' };

// The byte the platform writes between a directory's path and an entry's
// name: '/' on POSIX, '\' on Windows.
extern const char kPathSeparator;

struct directory_walk::level {
  // Each entry, "." and ".." left out, as one byte of its entry_kind, its
  // name (as the program holds names: WTF-8 on Windows) and a NUL, in the
  // directory's own order.
  std::string entries;
  // Where each file and directory is in `entries`, in the walk's order.
  std::vector<std::size_t> order;
  std::size_t next = 0;  // the next of `order` to walk
  // The length of path_ that names its entries: its path and a separator
  // (nothing for the working directory).
  std::size_t prefix = 0;
  // Which directory it is (POSIX: device and inode; Windows: the volume's
  // serial number and the file index), so that a loop is seen.
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  // POSIX: its open descriptor, or -1 while it is closed (see
  // directory_posix.cc); Windows opens by path and keeps none.
  int descriptor = -1;
};
