#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/memory.h"

namespace {

struct walk {
  walk_visitor visitor;
  // The directory being walked, with a separator after it (empty for the
  // working directory): an entry's path is this and its name.
  std::string path;
  bool ended = false;
};

// The directory at w.path[0, length) could not be walked: it is named as
// given, without the separator the walk put after it.
void tell_failure(walk& w, std::size_t length, int error) {
  if (length == 0) {
    w.visitor.failed(w.visitor.context, ".", error);
    return;
  }
  w.path.resize(length);
  const char last = w.path[length - 1];
  if (length > 1 && is_path_separator(last)) w.path[length - 1] = '\0';
  w.visitor.failed(w.visitor.context, w.path.c_str(), error);
  w.path[length - 1] = last;
}

// An entry as read_directory() gives it: its kind's byte, then its name.
struct entry {
  const char* name;
  std::size_t size;
  bool directory;
};

entry entry_at(const std::string& entries, std::size_t at) {
  const char* name = entries.c_str() + at + 1;
  return {name, std::strlen(name),
          static_cast<entry_kind>(entries[at]) == entry_kind::directory};
}

// The byte order of the paths below: a directory's name is compared as if a
// '/' followed it, as one does in every path below it, so that "a.txt"
// comes before "a/x", which comes before "a0". Windows' '\' sorts after the
// digits; '/' is used there too, so that the same tree lists in the same
// order on every platform.
bool path_order(const entry& a, const entry& b) {
  const std::size_t common = std::min(a.size, b.size);
  const int order = std::memcmp(a.name, b.name, common);
  if (order != 0) return order < 0;
  auto after = [common](const entry& e) {
    return common < e.size ? static_cast<unsigned char>(e.name[common])
           : e.directory   ? static_cast<unsigned char>('/')
                           : -1;
  };
  return after(a) < after(b);
}

void walk_below(walk& w) {
  const std::size_t length = w.path.size();
  std::string entries;
  std::vector<std::size_t> kept;  // where each file and directory is in `entries`
  bool read = false;
  int error = 0;
  if (!with_memory([&] {
        errno = 0;
        read = read_directory(length == 0 ? "" : w.path.c_str(), entries);
        error = errno != 0 ? errno : EIO;
        for (std::size_t at = 0; at < entries.size(); at += entry_at(entries, at).size + 2) {
          const entry_kind kind = static_cast<entry_kind>(entries[at]);
          if (kind == entry_kind::regular || kind == entry_kind::directory) kept.push_back(at);
        }
      })) {
    tell_failure(w, length, ENOMEM);
    return;
  }
  if (!read) tell_failure(w, length, error);

  std::sort(kept.begin(), kept.end(), [&entries](std::size_t a, std::size_t b) {
    return path_order(entry_at(entries, a), entry_at(entries, b));
  });
  for (std::size_t at : kept) {
    if (w.ended) return;
    const entry e = entry_at(entries, at);
    if (!with_memory([&] {
          w.path.resize(length);
          w.path.append(e.name, e.size);
          if (e.directory) w.path.push_back(kPathSeparator);
        })) {
      tell_failure(w, length, ENOMEM);
      return;
    }
    if (e.directory)
      walk_below(w);
    else if (!w.visitor.file(w.visitor.context, w.path.c_str()))
      w.ended = true;
  }
  w.path.resize(length);
}

}  // namespace

bool walk_directory(const char* root, walk_visitor visitor) {
  walk w{visitor, {}, false};
  if (!with_memory([&] {
        w.path = root;
        // "docs/" and "docs" name the same files the same way; "/" stays itself.
        while (w.path.size() > 1 && is_path_separator(w.path.back())) w.path.pop_back();
        if (!w.path.empty() && !is_path_separator(w.path.back()))
          w.path.push_back(kPathSeparator);
      })) {
    visitor.failed(visitor.context, root, ENOMEM);
    return true;
  }
  walk_below(w);
  return !w.ended;
}
