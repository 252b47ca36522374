#include "app/progress.h"

// The figure is "\r" and five columns: the number right-aligned in four,
// then "%" ("  37%"); erasing writes blanks over those five columns and
// returns the cursor. Only carriage returns and spaces are used, no escape
// sequences, so a Windows console shows it as a terminal does.
namespace {

constexpr std::size_t kColumns = 5;

}  // namespace

std::size_t progress_update(progress_display& display, std::int64_t now_ms, std::uint64_t done,
                            std::int64_t size, progress_text& out) {
  if (size <= 0 || now_ms - display.started_ms < kProgressDelayMs) return 0;
  if (display.shown_percent >= 0 && now_ms - display.shown_ms < kProgressIntervalMs) return 0;
  // A file that grew while it was read would pass 100.
  const auto total = static_cast<std::uint64_t>(size);
  const int percent =
      done >= total ? 100 : static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
  if (percent == display.shown_percent) return 0;

  out[0] = '\r';
  out[1] = ' ';
  out[2] = percent >= 100 ? '1' : ' ';
  out[3] = percent >= 10 ? static_cast<char>('0' + percent / 10 % 10) : ' ';
  out[4] = static_cast<char>('0' + percent % 10);
  out[5] = '%';
  display.shown_percent = percent;
  display.shown_ms = now_ms;
  return 1 + kColumns;
}

std::size_t progress_erase(progress_display& display, progress_text& out) {
  if (display.shown_percent < 0) return 0;
  std::size_t n = 0;
  out[n++] = '\r';
  for (std::size_t i = 0; i < kColumns; ++i) out[n++] = ' ';
  out[n++] = '\r';
  display.shown_percent = -1;
  return n;
}
