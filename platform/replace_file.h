// Rewriting a file without ever leaving it half written: the original is
// read where it stands and never changed; the new text goes to a temporary
// file beside it, which is flushed to the disk and then takes the
// original's place in one rename. Until that rename the original is byte
// for byte as it was, whatever fails; after it, the new text is whole.
//
// A symbolic link is followed: its target is read and replaced, the link
// stays. A file with more than one hard link is refused when opened (a
// rename would part its names: one would keep the old text, the others
// not), so nothing is lost and nothing is written.
//
// The temporary file is named ".NAME.spellcheck-fix-XXXXXX" in the file's
// own directory (X: letters and digits). It is removed on every way out
// that the program sees, and by the handlers of SIGINT, SIGTERM and SIGHUP
// while it exists; only a SIGKILL (or a crash of the machine) can leave one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Why a file cannot be rewritten when open_original() refuses it.
constexpr int kHardLinked = -1;  // it has other hard links
constexpr int kNotRegular = -2;  // not a regular file (a directory, a device, a pipe)

// One file being rewritten: state that lives from open to commit or discard.
class replaced_file {
 public:
  replaced_file() = default;
  ~replaced_file();  // discards what commit() did not take
  replaced_file(const replaced_file&) = delete;
  replaced_file& operator=(const replaced_file&) = delete;

  // Opens the file at `path` (following links) for reading; 0, or an errno
  // value, or kHardLinked / kNotRegular.
  int open_original(const char* path);
  // Reads up to `size` bytes of the original from where reading stands;
  // the count, 0 at its end, -1 with errno set on an error.
  long read(char* into, std::size_t size);
  // Reading goes on from byte `offset` of the original; 0 or errno.
  int seek(std::uint64_t offset);

  // Makes the temporary file, with the original's permission bits (and
  // owner and group where the process may give them), holding the
  // original's first `prefix` bytes; 0 or errno.
  int begin(std::uint64_t prefix);
  bool begun() const;
  // Appends to the temporary file; 0 or errno.
  int write(const char* bytes, std::size_t size);
  // Cuts the temporary file back to `size` bytes, writing on from there; 0 or errno.
  int truncate(std::uint64_t size);
  // Reads up to `size` bytes of the temporary file at `offset`; -1 on an
  // error (errno set).
  long read_back(std::uint64_t offset, char* into, std::size_t size);

  // Flushes the temporary file to the disk and renames it over the
  // original; with `backup`, the original is kept as NAME.bak first (a
  // former NAME.bak is replaced). 0 or errno; on an error before the
  // rename the temporary file is removed and the original untouched.
  int commit(bool backup);
  // Removes the temporary file, if any; the original stays as it was.
  void discard();
  // Whether commit() put the new text in place (an error after that, in
  // flushing the directory, leaves the new text whole in place).
  bool replaced() const { return replaced_; }

 private:
  void close_all();

  std::string target_;  // the file replaced: the path given, links followed
  std::string temp_;    // the temporary file's path, while it exists
  bool replaced_ = false;
  // The original and the temporary file: descriptors, or on Windows
  // handles; -1 when not open.
  std::intptr_t in_ = -1;
  std::intptr_t out_ = -1;
  // What the temporary file takes from the original (POSIX only).
  std::uint32_t mode_ = 0;
  std::uint32_t owner_ = 0;
  std::uint32_t group_ = 0;
};

// Appends `line` and a newline to the file at `path`, created if missing,
// with a newline before it when the file does not end with one; `old_size`
// is the file's size before. 0 or errno.
int append_line(const char* path, const char* line, std::size_t size, std::uint64_t& old_size);

// Cuts the file at `path` back to `size` bytes; 0 or errno.
int truncate_file(const char* path, std::uint64_t size);
