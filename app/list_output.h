// What spellcheck-list writes: its lines on standard output, through one
// buffer of its own, and its messages on standard error.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/console.h"

// The program's name, as its messages start with it.
constexpr char kListName[] = "spellcheck-list";

// Standard output through one buffer of our own, so that every failed write
// is seen where it happens (stdout itself is unbuffered) and ends the run.
class list_output {
 public:
  list_output(bool each_line, bool names_on_console)
      : each_line_(each_line), names_on_console_(names_on_console) {}

  void write(const char* bytes, std::size_t size) {
    while (size > 0 && !failed_) {
      if (used_ == sizeof buffer_) make_room();
      const std::size_t taken = std::min(size, sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, bytes, taken);
      used_ += taken;
      bytes += taken;
      size -= taken;
    }
  }
  void write(const char* text) { write(text, std::strlen(text)); }
  // A file's name, as a console shows names where it needs them as text.
  void write_name(const char* name) {
    if (names_on_console_) {
      flush();
      if (failed_ || write_name_on_console(stdout, name)) return;
    }
    write(name);
  }
  // A line is complete: on a terminal a person sees it at once.
  void end_line() {
    write("\n", 1);
    if (each_line_) flush();
  }
  // Writes what is held: called at a line's end (and before a name goes to
  // a console as text), so that this write too ends at one.
  void flush() {
    if (used_ == 0 || failed_) return;
    const std::size_t used = used_;
    used_ = 0;
    put(buffer_, used);
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  // The buffer is full. Its whole lines go out and the line being made
  // stays, so that every write ends at a line's end: runs that append to one
  // file never cut into each other's lines. A line longer than the buffer
  // goes out as it comes.
  void make_room() {
    std::size_t whole = used_;
    while (whole > 0 && buffer_[whole - 1] != '\n') --whole;
    if (whole == 0) whole = used_;
    put(buffer_, whole);
    used_ -= whole;
    std::memmove(buffer_, buffer_ + whole, used_);
  }
  void put(const char* bytes, std::size_t size) {
    const int error = write_output(bytes, size);
    if (error == 0) return;
    failed_ = true;
    error_ = output_write_error(error);
  }

  static char buffer_[1 << 16];
  std::size_t used_ = 0;
  const bool each_line_;
  const bool names_on_console_;
  bool failed_ = false;
  int error_ = 0;
};

// Writes `value` in decimal.
void write_number(list_output& out, std::uint64_t value);

// "spellcheck-list: NAME: REASON", the name as a console shows names.
void complain(const char* name, const char* reason);
// The same with the reason an errno value gives.
void complain(const char* name, int error);

// A write that failed ends the run, and says why: a reader that went away
// too, when the caller has SIGPIPE ignored (by default it ends the run
// before the write returns). Returns the run's status.
int write_failure(const list_output& out);
