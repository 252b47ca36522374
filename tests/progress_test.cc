// The progress display, driven by a clock of the test's own: each case is a
// run of updates at given times, with the bytes each one must write, ending
// with the erase. The screen that all of it leaves must be a blank line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/progress.h"
#include "tests/case_name.h"

namespace {

struct tick {
  std::int64_t now_ms;  // since the check began
  std::uint64_t done;
  std::string written;  // exactly what the update writes
};

struct progress_case {
  const char* name;
  std::int64_t size;
  std::vector<tick> ticks;
  std::string erased;  // what the erase at the end writes
};

void PrintTo(const progress_case& c, std::ostream* os) { *os << c.name; }

const std::string kErase = "\r     \r";

const progress_case kProgressCases[] = {
    {"short_check_shows_nothing", 1000, {{0, 100, ""}, {500, 500, ""}, {999, 1000, ""}}, ""},
    {"first_figure_after_a_second",
     1000,
     {{400, 100, ""}, {1000, 370, "\r  37%"}, {1100, 450, "\r  45%"}},
     kErase},
    {"figures_right_aligned",
     1000,
     {{1000, 50, "\r   5%"}, {1200, 990, "\r  99%"}, {1400, 1000, "\r 100%"}},
     kErase},
    {"zero_percent_is_shown", 4096, {{1000, 0, "\r   0%"}}, kErase},
    {"at_most_ten_a_second",
     1000,
     {{1000, 100, "\r  10%"}, {1050, 200, ""}, {1099, 300, ""}, {1100, 400, "\r  40%"}},
     kErase},
    {"only_when_the_figure_changes",
     100000,
     {{1000, 10000, "\r  10%"}, {1500, 10500, ""}, {2000, 10999, ""}, {2100, 11000, "\r  11%"}},
     kErase},
    {"a_file_that_grew_stops_at_100",
     1000,
     {{1000, 900, "\r  90%"}, {1200, 5000, "\r 100%"}, {1400, 9000, ""}},
     kErase},
    {"unknown_size_shows_nothing", -1, {{1000, 100, ""}, {5000, 1000, ""}}, ""},
    {"empty_file_shows_nothing", 0, {{1000, 0, ""}}, ""},
    {"huge_document", std::int64_t{1} << 62,
     {{1000, std::uint64_t{1} << 61, "\r  50%"}}, kErase},
};

// What a terminal shows of `bytes` on its last line: a carriage return goes
// back to column 0, and every other byte overwrites the column it is at.
std::string last_line(const std::string& bytes) {
  std::string line;
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\r') {
      column = 0;
      continue;
    }
    if (column == line.size()) line += c;
    else line[column] = c;
    ++column;
  }
  return line.find_first_not_of(' ') == std::string::npos ? std::string() : line;
}

class progress_test : public testing::TestWithParam<progress_case> {};

TEST_P(progress_test, writes_what_the_case_says_and_leaves_a_blank_line) {
  const progress_case& c = GetParam();
  progress_display display;
  display.started_ms = 5000;  // the clock's zero is not the check's start
  std::string screen;
  for (const tick& t : c.ticks) {
    progress_text text;
    std::size_t n = progress_update(display, 5000 + t.now_ms, t.done, c.size, text);
    ASSERT_LE(n, kProgressTextSize);
    EXPECT_EQ(std::string(text, n), t.written) << "at " << t.now_ms << " ms";
    screen.append(text, n);
  }
  progress_text text;
  std::size_t n = progress_erase(display, text);
  EXPECT_EQ(std::string(text, n), c.erased);
  screen.append(text, n);
  EXPECT_EQ(last_line(screen), "");
  EXPECT_EQ(progress_erase(display, text), 0u) << "a second erase writes nothing";
}

INSTANTIATE_TEST_SUITE_P(cases, progress_test, testing::ValuesIn(kProgressCases), case_name());

TEST(progress, erased_figure_can_show_again_at_once) {
  progress_display display;
  progress_text text;
  ASSERT_EQ(std::string(text, progress_update(display, 1000, 30, 100, text)), "\r  30%");
  ASSERT_EQ(progress_erase(display, text), kErase.size());
  EXPECT_EQ(std::string(text, progress_update(display, 1010, 30, 100, text)), "\r  30%");
}

}  // namespace
