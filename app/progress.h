// How far a long check has got, for a person watching a terminal: a
// percentage of the document's bytes on the line below "Spell Checking...",
// rewritten in place with a carriage return and erased before the next line.
// These functions only decide what to write; the caller writes it.
#pragma once

#include <cstddef>
#include <cstdint>

struct progress_display {
  std::int64_t started_ms = 0;  // when the check began
  std::int64_t shown_ms = 0;    // when the figure on the screen was written
  int shown_percent = -1;       // that figure; -1 while nothing is shown
};

// Nothing shows before a check has run this long, and the figure is not
// rewritten more often than this.
constexpr std::int64_t kProgressDelayMs = 1000;
constexpr std::int64_t kProgressIntervalMs = 100;

// Room for the longest text either function writes.
constexpr std::size_t kProgressTextSize = 8;
using progress_text = char[kProgressTextSize];

// The bytes to write at `now_ms`, when `done` bytes of a document of `size`
// bytes (-1: not known) have been checked; returns their number, 0 for none.
std::size_t progress_update(progress_display& display, std::int64_t now_ms, std::uint64_t done,
                            std::int64_t size, progress_text& out);

// The bytes that leave the line blank again with the cursor at its start, so
// that the next line of the transcript lands where it always does; 0 when
// nothing is shown.
std::size_t progress_erase(progress_display& display, progress_text& out);
