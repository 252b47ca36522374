// Walking a directory tree (spellcheck-list -r): what is below a directory,
// in an order that does not depend on the file system, with symbolic links
// taken as grep -r takes them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Whether `path` names a directory, following symbolic links.
bool names_directory(const char* path);

// Whether the byte ends a directory's name in a path on this platform ('/',
// and on Windows '\' too).
bool is_path_separator(char byte);

// Which entries below the root a walk takes, by their names alone (as the
// program holds names: WTF-8 on Windows): `keep` says for each file and
// each directory whether it is read or entered. Without `keep`, all are.
struct walk_filter {
  bool (*keep)(const void* context, const char* name, bool directory) = nullptr;
  const void* context = nullptr;
};

// One thing a walk meets, with the path it was met at; `path` is valid until
// the walk's next step.
struct walk_step {
  enum kind_of {
    file,        // a regular file
    unreadable,  // a directory that could not be read to its end, or whose
                 // entries did not fit in memory; `error` says why, as an
                 // errno value, and the entries read before it are walked
    loop,        // a directory that is also one of the directories it is
                 // below (a bind mount of its parent, say): not walked again
    end,         // nothing more below the root
  } kind;
  const char* path = nullptr;
  int error = 0;
};

// A walk over each regular file below the directory `root` ("" for the
// working directory, whose files are then named without a prefix), in the
// byte order of their paths written with '/' (as `LC_ALL=C sort` orders
// them), on Windows too. A file's path is `root` as given, without the
// separators after it, then the platform's separator ('\' on Windows) and
// the names below it. Symbolic links met below `root` are not followed,
// neither to files nor to directories (on Windows no reparse point below it
// is entered), and what is neither a regular file nor a directory (a
// device, a FIFO, a socket) is left alone, as grep -r does; `root` itself
// may be a link. On POSIX each directory and file is opened from the
// directory it is in, on Windows by its \\?\ form, so that a path has no
// length limit but memory (on Windows, the system's 32,767 units). An entry
// that `filter` leaves out is not met, nor anything below it. The caller
// pulls each step in turn, and may stop at any.
class directory_walk {
 public:
  // `root` must last as long as the walk.
  explicit directory_walk(const char* root, walk_filter filter = {});
  ~directory_walk();
  directory_walk(const directory_walk&) = delete;
  directory_walk& operator=(const directory_walk&) = delete;

  // The next step of the walk; `end` once there is none, and from then on.
  walk_step next();
  // Opens the file that the last step named, for reading as text as
  // open_text_file() opens one, by a way that works at any depth; nullptr
  // when it cannot be opened, with errno saying why.
  std::FILE* open_file() const;

 private:
  struct level;  // a directory on the path being walked (directory_level.h)

  // The platform's part (directory_posix.cc, directory_windows.cc), each
  // 0 or why it failed, as an errno value.
  int open_root();                       // the root, as the first level
  int open_child(std::size_t name_at);   // path_'s last name, below the last level
  int read_entries(level& directory);    // its entries, the ones read kept on a failure
  int close_top();                       // leaves the last level; fails when the
                                         // level above can no longer be reached

  // The walk's own part (directory.cc); a step with something to tell, or
  // `end` when there is nothing.
  walk_step enter_root();
  walk_step enter(std::size_t name_at);
  walk_step read_top();
  walk_step failure(std::size_t prefix, int error);
  void restore_separator();

  const char* const root_;
  const walk_filter filter_;
  // The path the walk is at: a directory's path and a separator name its
  // entries, then their names.
  std::string path_;
  std::vector<level> levels_;  // the root first, the directory being walked last
  // Where the platform finds the root (Windows: its absolute \\?\ form).
  std::string root_location_;
  std::size_t separator_at_ = std::string::npos;  // a separator a step's path cut off
  bool started_ = false;
};
