// The walk's order, its path and its loop check, the same on every platform;
// how a directory is opened and read is the platform's (directory_posix.cc,
// directory_windows.cc).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/directory.h"
#include "platform/directory_level.h"
#include "platform/memory.h"

namespace {

// An entry as a level holds it: its kind's byte, then its name.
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

// A step with nothing to tell: the walk goes on to the next.
constexpr walk_step kNothing{walk_step::end};

}  // namespace

directory_walk::directory_walk(const char* root, walk_filter filter)
    : root_(root), filter_(filter) {}

walk_step directory_walk::next() {
  restore_separator();
  if (!started_) {
    started_ = true;
    const walk_step step = enter_root();
    if (step.kind != walk_step::end) return step;
  }
  while (!levels_.empty()) {
    level& top = levels_.back();
    if (top.next == top.order.size()) {
      const int error = close_top();
      if (error == 0) continue;
      // The directory above can no longer be reached: what is left of it is lost.
      levels_.back().next = levels_.back().order.size();
      return failure(levels_.back().prefix, error);
    }
    const entry e = entry_at(top.entries, top.order[top.next++]);
    if (!with_memory([&] {
          path_.resize(top.prefix);
          path_.append(e.name, e.size);
          if (e.directory) path_.push_back(kPathSeparator);
        })) {
      top.next = top.order.size();
      return failure(top.prefix, ENOMEM);
    }
    if (!e.directory) return {walk_step::file, path_.c_str()};
    const walk_step step = enter(top.prefix);
    if (step.kind != walk_step::end) return step;
  }
  return {walk_step::end};
}

// A step's path may end where a separator stood; the next step needs it back.
void directory_walk::restore_separator() {
  if (separator_at_ == std::string::npos) return;
  path_[separator_at_] = kPathSeparator;
  separator_at_ = std::string::npos;
}

// The directory whose entries are named by path_[0, prefix) could not be
// walked: it is named as given, without the separator the walk put after it.
walk_step directory_walk::failure(std::size_t prefix, int error) {
  if (prefix == 0) return {walk_step::unreadable, ".", error};
  path_.resize(prefix);
  if (prefix > 1 && is_path_separator(path_[prefix - 1])) {
    path_[prefix - 1] = '\0';
    separator_at_ = prefix - 1;
  }
  return {walk_step::unreadable, path_.c_str(), error};
}

walk_step directory_walk::enter_root() {
  if (!with_memory([&] {
        path_ = root_;
        // "docs/" and "docs" name the same files the same way; "/" stays itself.
        while (path_.size() > 1 && is_path_separator(path_.back())) path_.pop_back();
        if (!path_.empty() && !is_path_separator(path_.back())) path_.push_back(kPathSeparator);
      }))
    return {walk_step::unreadable, root_, ENOMEM};
  const int error = open_root();
  if (error != 0) return failure(path_.size(), error);
  levels_.back().prefix = path_.size();
  return read_top();
}

// Enters the directory whose entries path_ names from `name_at` on: its
// name and a separator.
walk_step directory_walk::enter(std::size_t name_at) {
  // The platform opens it by its name alone, the separator cut off.
  separator_at_ = path_.size() - 1;
  path_[separator_at_] = '\0';
  const int error = open_child(name_at);
  if (error != 0) return {walk_step::unreadable, path_.c_str(), error};
  const level& child = levels_.back();
  for (std::size_t k = 0; k + 1 < levels_.size(); ++k) {
    if (levels_[k].device != child.device || levels_[k].index != child.index) continue;
    // The directory above is open, as it was just opened from: leaving
    // the loop cannot fail.
    close_top();
    return {walk_step::loop, path_.c_str()};
  }
  restore_separator();
  levels_.back().prefix = path_.size();
  return read_top();
}

// Reads the entries of the directory just entered, the last level, and
// puts its files and directories in the walk's order.
walk_step directory_walk::read_top() {
  level& top = levels_.back();
  int error = 0;
  if (!with_memory([&] {
        error = read_entries(top);
        for (std::size_t at = 0; at < top.entries.size();
             at += entry_at(top.entries, at).size + 2) {
          const entry_kind kind = static_cast<entry_kind>(top.entries[at]);
          if (kind != entry_kind::regular && kind != entry_kind::directory) continue;
          // What is left out is not even sorted.
          if (filter_.keep != nullptr &&
              !filter_.keep(filter_.context, top.entries.c_str() + at + 1,
                            kind == entry_kind::directory))
            continue;
          top.order.push_back(at);
        }
      })) {
    // None of it is walked, and what was read is given back at once.
    top.entries = std::string();
    top.order = std::vector<std::size_t>();
    return failure(top.prefix, ENOMEM);
  }
  std::sort(top.order.begin(), top.order.end(), [&top](std::size_t a, std::size_t b) {
    return path_order(entry_at(top.entries, a), entry_at(top.entries, b));
  });
  // What was read before an error is walked after it is told.
  return error != 0 ? failure(top.prefix, error) : kNothing;
}
