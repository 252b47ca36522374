// Whether two open files are one and the same, so that a program can refuse
// to read the file it is writing into (`spellcheck-list doc >> doc` would
// read its own lines for ever).
#pragma once

#include <cstdint>
#include <cstdio>

// Which regular file a stream is open on: on POSIX its device and inode
// number, on Windows its volume's serial number and its file ID.
struct file_identity {
  bool regular = false;  // a regular file, identified; nothing else ever is
  bool volume_known = true;
  std::uint64_t volume = 0;
  std::uint64_t file[2] = {0, 0};
};

// The identity of the file open as `stream`; not `regular` for anything else
// (a pipe, a terminal, a device, a directory) or when the system cannot say.
file_identity identify_file(std::FILE* stream);

// Two identities of one regular file. Where the system could not say which
// volume one is on (Wine, of a file that a Unix shell opened for it), the
// file IDs alone decide.
inline bool same_regular_file(const file_identity& a, const file_identity& b) {
  return a.regular && b.regular && a.file[0] == b.file[0] && a.file[1] == b.file[1] &&
         (a.volume == b.volume || !a.volume_known || !b.volume_known);
}

// Whether opening the file at `path` reads the very stream that standard
// input reads: the same pipe, FIFO, socket or terminal (the same device and
// inode), as /dev/stdin names it. A regular file opened by a name is read
// on its own, from its start, so it never is; nor is anything on Windows,
// which has no name for standard input.
bool names_standard_input_stream(const char* path);
