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

// The same for the file at `path`, without opening it (a FIFO's writer
// would take an open for its reader).
std::int64_t text_file_size_at(const char* path);

// One read of the file open as `file`: up to `size` bytes into `block`, as
// many as the file has for it now (a pipe or a terminal gives what has
// arrived); 0 at its end, -1 on an error with errno saying why. The file must
// be unbuffered.
long read_text_bytes(std::FILE* file, char* block, std::size_t size);

// The bytes one read gave.
struct text_block {
  const char* bytes;
  std::size_t size;
};

// A text file read a block at a time into a block of the reader's, with
// stdio's own buffer turned off: it would only add a copy of every byte.
// The block is static, one fixed buffer taken when the program is loaded, so
// that a word list which fills nearly all of memory can still be read to its
// end, and a document after it: one reader at a time, which a one-threaded
// program that reads its files one after another never needs otherwise.
class text_reader {
 public:
  text_reader() = default;
  ~text_reader();  // closes the file if the reader opened it
  text_reader(const text_reader&) = delete;
  text_reader& operator=(const text_reader&) = delete;

  // Opens `path` as open_text_file() does; false, with errno saying why,
  // when it cannot.
  bool open(const char* path);
  // Reads `opened`, a stream that another opener made as open_text_file()
  // makes one (a walk's file, platform/directory.h), and closes it with the
  // reader; false, errno as the opener left it, when that gave nullptr.
  bool adopt(std::FILE* opened);
  // Reads `stream` from where it stands, leaving it open; a stream the
  // caller owns is unbuffered by the caller, before its first use.
  void read_from(std::FILE* stream);

  // The file's size when it is a regular file, otherwise -1.
  std::int64_t size() const;
  // The stream read, to ask the platform about the file itself.
  std::FILE* stream() const { return file_; }
  // The bytes the next read gives, up to a block of them: what a pipe or a
  // terminal has for it now, so that they can be checked before more come;
  // empty once the end or a read error has been reached.
  text_block next();
  // Whether a read met the end or an error, so that the next gives nothing.
  bool ended() const { return ended_; }
  // Why reading stopped before the end, as an errno value (EIO when the C
  // library gives none); 0 at the end or before it.
  int error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool ended_ = false;
  int error_ = 0;
};
