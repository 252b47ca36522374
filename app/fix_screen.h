// What a stop of spellcheck-fix's session shows and how its keys are taken,
// the same on every platform: the platform's console file only moves these
// bytes between the terminal and here (see fix_console.h for the screen).
//
// The screen is written as UTF-8 with three sequences of our own, which a
// console without them (an old Windows one) turns into its own calls:
// kHighlightOn / kHighlightOff around the word, and kClearLine. A
// document's bytes never reach the screen as they are unless they are
// printable UTF-8, so every ESC on the screen is one of these.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/fix_console.h"

constexpr std::string_view kHighlightOn = "\x1b[7m";
constexpr std::string_view kHighlightOff = "\x1b[27m";
// Back to the start of the line, and the line emptied.
constexpr std::string_view kClearLine = "\r\x1b[K";
constexpr std::string_view kBell = "\a";

// The widths the line of a stop is cut to: a terminal narrower or wider
// than these is taken as this narrow or wide.
constexpr std::size_t kNarrowestScreen = 20;
constexpr std::size_t kWidestScreen = 1000;
// A correction longer than this (a word list may hold very long runs) is
// shown cut, with "...".
constexpr std::size_t kLongestCorrectionShown = 64;

// What is written to the terminal next, in a buffer of a fixed size, since
// a stop must be shown whatever memory is left. Nothing a stop shows comes
// near its size; past it, bytes are dropped.
class screen_buffer {
 public:
  void add(std::string_view bytes);
  void add(char byte) { add(std::string_view(&byte, 1)); }
  std::string_view text() const { return {bytes_, size_}; }
  void clear() { size_ = 0; }

 private:
  char bytes_[64 * 1024];
  std::size_t size_ = 0;
};

// Adds `text` as the terminal may safely show it, and returns its width in
// columns: printable UTF-8 as it is (a column a character), a tab as a
// space, other C0 controls and DEL as ^X, and C1 controls and bytes that are
// not UTF-8 as \xNN.
std::size_t add_safely(screen_buffer& out, std::string_view text);

// The whole stop: its heading, its line cut to `columns` around the word,
// highlighted, its corrections and the key line (without a new line, the
// cursor after it). `first` is the session's first stop; others start
// after an empty line.
void show_stop(screen_buffer& out, const fix_stop& stop, std::size_t columns, bool first);

// The key line alone, as after a replacement or a question is taken back.
void show_key_line(screen_buffer& out, const fix_stop& stop);

// The keys of one stop: what they have chosen so far, across reads.
class stop_keys {
 public:
  // Takes keys from `bytes` (`size` bytes, as one read gave them) until
  // they answer the stop; returns how many it took (the rest belong to the
  // next stop) and sets `answered`. What the keys show goes to `out`.
  std::size_t take(const fix_stop& stop, const unsigned char* bytes, std::size_t size,
                   screen_buffer& out, fix_answer& answer, bool& answered);
  // After the stop is shown anew (the run continued after Ctrl-Z): the line
  // being edited, or the question, again.
  void show_again(screen_buffer& out) const;

 private:
  enum class mode { choose, replace, confirm };
  // One key (an escape sequence counts as one: `escape` is true for a lone
  // Escape, and sequences never get here).
  bool key(const fix_stop& stop, unsigned char byte, bool escape, screen_buffer& out,
           fix_answer& answer);
  void show_edit(screen_buffer& out) const;

  mode mode_ = mode::choose;
  char edit_[kFixReplacementLimit];
  std::size_t edited_ = 0;
};
