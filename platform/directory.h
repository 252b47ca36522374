// Walking a directory tree (spellcheck-list -r): what is below a directory,
// in an order that does not depend on the file system, with symbolic links
// taken as grep -r takes them.
#pragma once

#include <string>

// What a directory entry is; a symbolic link is that, whatever it points to.
enum class entry_kind : char { regular = 'f', directory = 'd', link = 'l', other = 'o' };

// The byte the platform writes between a directory's path and an entry's
// name: '/' on POSIX, '\' on Windows.
extern const char kPathSeparator;

// Whether the byte ends a directory's path on this platform ('/', and on
// Windows '\' too).
bool is_path_separator(char byte);

// Whether `path` names a directory, following symbolic links.
bool names_directory(const char* path);

// Appends each entry of the directory at `path` ("" for the working
// directory), "." and ".." left out, to `entries` as one byte of its
// entry_kind, its name (as the program holds names: WTF-8 on Windows) and a
// NUL, in the directory's own order. False, with errno saying why, when the
// directory cannot be read to its end; the entries read before stay. A
// shortage of memory throws std::bad_alloc, as the string does.
bool read_directory(const char* path, std::string& entries);

// What a walk tells its caller. `context` is the caller's, handed back on
// every call.
struct walk_visitor {
  // A regular file of the tree, by its path (valid during the call); false
  // ends the walk.
  bool (*file)(void* context, const char* path) = nullptr;
  // A directory of the tree that could not be read, or whose entries did not
  // fit in memory, by its path, with why as an errno value; the walk goes on
  // with the rest of the tree.
  void (*failed)(void* context, const char* path, int error) = nullptr;
  void* context = nullptr;
};

// Tells each regular file below the directory `root` ("" for the working
// directory, whose files are then named without a prefix), in the byte
// order of their paths written with '/' (as `LC_ALL=C sort` orders them),
// on Windows too. A file's path is `root` as given, without the separators
// after it, then kPathSeparator and the names below it. Symbolic links met
// below `root` are not followed, neither to files nor to directories, and
// what is neither a regular file nor a directory (a device, a FIFO, a
// socket) is left alone, as grep -r does; `root` itself may be a link.
// False when the visitor ended the walk.
bool walk_directory(const char* root, walk_visitor visitor);
