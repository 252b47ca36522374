// Memory: tokens and word lists larger than the memory left, under
// address-space limits; every limit gives a whole transcript, and the peak
// stays within the stated bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

using namespace std::string_literals;

const char* const kEmulatorNeedsMore = "the emulator itself needs more address space than the limit";

const e2e_case kMemory[] = {
    // A 2 GiB token (a sparse file of NUL bytes) under a 64 MiB address-space
    // limit: the token is counted once it outgrows the word list, never stored.
    // The emulator needs more than the limit for itself, so a Windows build
    // runs without it; as a 32-bit process it could not hold the token anyway.
    {.name = "token_larger_than_memory",
     .files = {kDictionary, sparse("huge.bin", std::uint64_t{2} << 30)},
     .arguments = {"huge.bin"},
     .expected_stdout = transcript("1"),
     .pauses = 1,
     .address_space_limit = rlim_t{64} << 20,
     .huge = true},
    {.name = "gigabyte_of_one_byte_tokens",
     .files = {kDictionary, repeated("q.txt", "q ", std::uint64_t{1} << 30)},
     .arguments = {"q.txt"},
     .expected_stdout = transcript("536870912"),
     .pauses = 1,
     .address_space_limit = rlim_t{64} << 20,
     .huge = true},
    {.name = "dictionary_out_of_memory",
     .files = {sparse("Dictionary.txt", std::uint64_t{512} << 20), file("doc.txt", "a b")},
     .arguments = {"doc.txt"},
     .expected_stdout = kStart + kDictionaryError + kChecking + report("2"),
     .pauses = 2,
     .address_space_limit = rlim_t{128} << 20,
     .native_only = kEmulatorNeedsMore,
     .huge = true},
    // The line being read when memory runs out is dropped whole: "zulu",
    // the start of a line that never fits, is not in the list.
    {.name = "dictionary_out_of_memory_drops_its_last_line",
     .files = {sparse("Dictionary.txt", std::uint64_t{512} << 20, "alpha\nzulu"),
               file("doc.txt", "alpha zulu")},
     .arguments = {"doc.txt"},
     .expected_stdout = kStart + kDictionaryError + kChecking + report("1"),
     .pauses = 2,
     .address_space_limit = rlim_t{128} << 20,
     .native_only = kEmulatorNeedsMore,
     .huge = true},
    // A 40 MiB list and a 30 MiB token, which is shorter than the list and
    // so must be held whole to be looked up. With room for the list alone
    // the token cannot be held: that is reported as a document that could
    // not be read, with the count of the tokens before it ("nothere").
    // With room for both, the count is exact, and the run holds little more
    // than the list and the token.
    {.name = "token_beyond_memory_left",
     .files = {repeated("Dictionary.txt", "y", std::uint64_t{40} << 20, "hello world\n", "\n"),
               repeated("doc.txt", "z", std::uint64_t{30} << 20, "nothere hello ",
                        " world nothere2\n")},
     .arguments = {"doc.txt"},
     .expected_stdout = kStart + kChecking + kReadError + report("1"),
     .pauses = 2,
     .address_space_limit = rlim_t{64} << 20,
     .native_only = kEmulatorNeedsMore,
     .huge = true},
    // A list of short words (its longest run without whitespace is 5
    // bytes) and a 50 MB token: the token is missing once it is 6 bytes
    // long, and no more of it is held, so the run fits the list and a
    // constant under a limit that could never hold the token.
    {.name = "token_longer_than_every_word",
     .files = {repeated("Dictionary.txt", "hello world\n", std::uint64_t{40} << 20),
               repeated("doc.txt", "z", std::uint64_t{50} << 20, "nothere hello ",
                        " world nothere2\n")},
     .arguments = {"doc.txt"},
     .expected_stdout = transcript("3"),
     .pauses = 1,
     .address_space_limit = rlim_t{64} << 20,
     .native_only = kEmulatorNeedsMore,
     .huge = true,
     .peak_rss_limit = std::uint64_t{46} << 20},
    {.name = "token_within_memory_left",
     .files = {repeated("Dictionary.txt", "y", std::uint64_t{40} << 20, "hello world\n", "\n"),
               repeated("doc.txt", "z", std::uint64_t{30} << 20, "nothere hello ",
                        " world nothere2\n")},
     .arguments = {"doc.txt"},
     .expected_stdout = transcript("3"),
     .pauses = 1,
     .address_space_limit = rlim_t{86} << 20,
     .native_only = kEmulatorNeedsMore,
     .huge = true,
     .peak_rss_limit = std::uint64_t{78} << 20},
};

class memory_test : public in_temp_dir<e2e_case> {};

TEST_P(memory_test, transcript) { check_case(dir_.path, GetParam()); }

// A case whose transcript its limit decides runs only where the limit is set.
INSTANTIATE_TEST_SUITE_P(cases, memory_test,
                         testing::ValuesIn(cases_where(kMemory,
                                                       [](const e2e_case& c) {
                                                         return applies(c) &&
                                                                (c.native_only != kEmulatorNeedsMore ||
                                                                 limits_apply());
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(memory_test);

// ---------------------------------------------------------------------------
// Memory limits: wherever the limit falls, from too small for the word list
// to plenty, the run ends with a transcript that its limit allows, and the
// document is always read: a list that nearly fills memory does not make the
// document look unreadable.

class memory_limits : public in_temp_dir<only_where> {};

TEST_P(memory_limits, every_limit_gives_a_whole_transcript) {
  make_fixture(dir_.path, repeated("Dictionary.txt", "abcdefghi\n", 20000000));
  make_fixture(dir_.path, file("doc.txt", "abc xyz"));
  const std::string whole = render_expected(transcript("1"));
  const std::string short_list = render_expected(kStart + kDictionaryError + kChecking + report("1"));
  const std::string no_list = render_expected(kStart + kDictionaryError + kChecking + report("2"));
  e2e_case c{.name = "limit", .arguments = {"doc.txt"}, .pauses = 1};
  int whole_runs = 0, short_runs = 0;
  for (rlim_t limit = rlim_t{36} << 20; limit >= rlim_t{18} << 20; limit -= rlim_t{64} << 10) {
    c.address_space_limit = limit;
    run_result r = run_program(dir_.path, c);
    ASSERT_FALSE(r.timed_out) << "limit " << (limit >> 10) << " KiB";
    ASSERT_TRUE(WIFEXITED(r.wait_status))
        << "limit " << (limit >> 10) << " KiB: ended by signal " << WTERMSIG(r.wait_status);
    ASSERT_EQ(WEXITSTATUS(r.wait_status), 0) << "limit " << (limit >> 10) << " KiB";
    ASSERT_EQ(r.err, "") << "limit " << (limit >> 10) << " KiB";
    if (r.out == whole)
      ++whole_runs;
    else if (r.out == short_list || r.out == no_list)
      ++short_runs;
    else
      FAIL() << "limit " << (limit >> 10) << " KiB gave:\n" << r.out;
  }
  // The range spans both sides of the list's own size.
  EXPECT_GT(whole_runs, 0);
  EXPECT_GT(short_runs, 0);
}

// Wine, valgrind and the sanitizers need more address space than the limits,
// and under qemu-user no limit is set at all.
INSTANTIATE_TEST_SUITE_P(, memory_limits,
                         testing::ValuesIn(instance_where(limits_apply(), "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(memory_limits);

// spellcheck-list holds what spellcheck holds, whatever it writes: a 40 MiB
// list of short words and a 50 MB token, which it writes as its first 64
// bytes, within the same limit and peak as the count.
struct list_memory_case {
  const char* name;
  std::vector<std::string> arguments;
  std::string expected_stdout;
  rlim_t address_space_limit;
  std::uint64_t peak_rss_limit;
  int status = 1;
  std::string expected_stderr = "";
};

void PrintTo(const list_memory_case& c, std::ostream* os) { *os << c.name; }

const list_memory_case kListMemory[] = {
    {"counted", {"-c", "doc.txt"}, "3\n", rlim_t{64} << 20, std::uint64_t{46} << 20},
    {"listed", {"doc.txt"}, "nothere\n" + std::string(64, 'z') + "...\nnothere2\n",
     rlim_t{64} << 20, std::uint64_t{46} << 20},
    {"listed_with_lines", {"-n", "doc.txt"},
     "1:nothere\n1:" + std::string(64, 'z') + "...\n1:nothere2\n", rlim_t{64} << 20,
     std::uint64_t{46} << 20},
    // Corrections hold the best few and nothing of the list or the token.
    {"listed_with_corrections", {"-S20", "doc.txt"},
     "nothere: \n" + std::string(64, 'z') + "...: \nnothere2: \n", rlim_t{64} << 20,
     std::uint64_t{46} << 20},
};

class list_memory : public in_temp_dir<list_memory_case> {};

TEST_P(list_memory, within_what_the_count_holds) {
  const list_memory_case& c = GetParam();
  make_fixture(dir_.path, repeated("Dictionary.txt", "hello world\n", std::uint64_t{40} << 20));
  make_fixture(dir_.path, repeated("doc.txt", "z", std::uint64_t{50} << 20, "nothere hello ",
                                   " world nothere2\n"));
  const e2e_case run{.name = c.name,
                     .arguments = c.arguments,
                     .address_space_limit = c.address_space_limit};
  run_result r = run_program(dir_.path, run, list_program_path);
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  EXPECT_EQ(r.out, c.expected_stdout);
  EXPECT_EQ(r.err, c.expected_stderr);
  EXPECT_LE(r.peak_rss, c.peak_rss_limit) << "peak resident memory, bytes";
}

// Whether spellcheck-list's address-space limits mean anything here: an
// emulator or a sanitizer needs more address space than the limit (and
// qemu-user sets none).
bool list_limits_apply() { return !list_program_path.empty() && limits_apply(); }

INSTANTIATE_TEST_SUITE_P(cases, list_memory,
                         testing::ValuesIn(cases_where(kListMemory, [](const list_memory_case&) {
                           return list_limits_apply();
                         })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_memory);


// A word list from a pipe tells no size, so its text grows as it is read:
// by a quarter at a time, in place where the system can, so that a 40 MiB
// list needs no more than it needs from a file (doubling a string took
// 96 MiB of address space at its last copy). Too little room is said as
// for a file.
struct piped_list_case {
  const char* name;
  bool piped;
  rlim_t address_space_limit;
  std::string expected_stdout;
  std::string expected_stderr;
  int status;
};

void PrintTo(const piped_list_case& c, std::ostream* os) { *os << c.name; }

const piped_list_case kPipedListCases[] = {
    {"from_a_file", false, rlim_t{64} << 20, "nothere\n", "", 1},
    {"from_a_pipe", true, rlim_t{64} << 20, "nothere\n", "", 1},
    {"from_a_pipe_without_room", true, rlim_t{32} << 20, "",
     "spellcheck-list: (standard input): Cannot allocate memory\n", 2},
};

class piped_list_memory : public in_temp_dir<piped_list_case> {};

TEST_P(piped_list_memory, needs_what_a_file_needs) {
  const piped_list_case& c = GetParam();
  make_fixture(dir_.path, repeated("words.txt", "hello world\n", std::uint64_t{40} << 20));
  make_fixture(dir_.path, file("doc.txt", "nothere hello world\n"));
  const e2e_case run{.name = c.name,
                     .arguments = {"-d", c.piped ? "-" : "words.txt", "doc.txt"},
                     .stdin_kind = c.piped ? input::piped_file : input::file,
                     .address_space_limit = c.address_space_limit,
                     .piped_from = "words.txt"};
  run_result r = run_program(dir_.path, run, list_program_path);
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  EXPECT_EQ(r.out, c.expected_stdout);
  EXPECT_EQ(r.err, c.expected_stderr);
  if (c.status == 1) {
    EXPECT_LE(r.peak_rss, std::uint64_t{46} << 20) << "peak resident memory, bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, piped_list_memory,
                         testing::ValuesIn(cases_where(kPipedListCases, [](const piped_list_case&) {
                           return list_limits_apply();
                         })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(piped_list_memory);

// The lowest address-space limit, in MiB, under which a run still reads its
// whole document, for each way of running the same inputs: listing, with or
// without corrections, needs no more than counting (within 1 MiB), and a word that cannot be held stops
// both at the same limit, listing what came before it. The word list is one
// line, so that a token of its letters must be held whole to be looked up.
struct limit_case {
  const char* name;
  std::vector<std::string> arguments;  // spellcheck-list's; empty: spellcheck
};

const limit_case kLimitCases[] = {
    {"spellcheck", {}},
    {"count", {"-c", "doc.txt"}},
    {"list", {"doc.txt"}},
    {"list_with_lines", {"-n", "doc.txt"}},
    {"list_with_corrections", {"-n", "-S", "doc.txt"}},
};

// Address-space limits and peaks mean something for the native programs alone.
class same_limits : public in_temp_dir<only_where> {};

TEST_P(same_limits, listing_needs_what_counting_needs) {
  make_fixture(dir_.path,
               repeated("Dictionary.txt", "x", std::uint64_t{40} << 20, "hello\n", "\n"));
  make_fixture(dir_.path, repeated("doc.txt", "x", std::uint64_t{30} << 20, "nothere hello ",
                                   " nothere2\n"));
  auto works_under = [&](const limit_case& c, rlim_t mib) {
    const bool counting = c.arguments.empty();
    const e2e_case run{.name = c.name,
                       .arguments = counting ? std::vector<std::string>{"doc.txt"} : c.arguments,
                       .address_space_limit = mib << 20};
    run_result r = run_program(dir_.path, run, counting ? program_path : list_program_path);
    EXPECT_FALSE(r.timed_out);
    if (counting) return r.out.find("Unable to read file") == std::string::npos;
    return WIFEXITED(r.wait_status) && WEXITSTATUS(r.wait_status) == 1;
  };
  std::vector<rlim_t> lowest;
  for (const limit_case& c : kLimitCases) {
    rlim_t fails = 40, works = 256;  // the list alone needs 40 MiB
    ASSERT_TRUE(works_under(c, works)) << c.name;
    while (works - fails > 1) {
      const rlim_t middle = (fails + works) / 2;
      (works_under(c, middle) ? works : fails) = middle;
    }
    lowest.push_back(works);
  }
  for (std::size_t i = 1; i < lowest.size(); ++i)
    EXPECT_LE(lowest[i], lowest[0] + 1)
        << kLimitCases[i].name << " needs " << lowest[i] << " MiB, spellcheck " << lowest[0];
  // Under the lowest limit less one, listing stops at the word it cannot
  // hold, having listed what came before it, and says why.
  const e2e_case short_of_memory{.name = "short",
                                 .arguments = {"doc.txt"},
                                 .address_space_limit = (lowest[2] - 1) << 20};
  run_result r = run_program(dir_.path, short_of_memory, list_program_path);
  ASSERT_TRUE(WIFEXITED(r.wait_status));
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 2);
  EXPECT_EQ(r.out, "nothere\n");
  EXPECT_EQ(r.err, "spellcheck-list: doc.txt: Cannot allocate memory\n");
}

// A run over several documents holds at its peak what the largest of them
// needs: the buffers one document grew are the next one's, not new ones
// grown beside the old.
TEST_P(same_limits, more_files_need_no_more) {
  make_fixture(dir_.path,
               repeated("Dictionary.txt", "x", std::uint64_t{8} << 20, "hello\n", "\n"));
  make_fixture(dir_.path, repeated("doc.txt", "x", std::uint64_t{6} << 20, "hello ", " zz\n"));
  for (const char* mode : {"-n", "-c", "-S"}) {
    std::uint64_t one = 0;
    for (int files = 1; files <= 3; ++files) {
      std::vector<std::string> arguments = {mode};
      for (int i = 0; i < files; ++i) arguments.push_back("doc.txt");
      run_result r = run_program(dir_.path, {.name = "files", .arguments = arguments},
                                 list_program_path);
      ASSERT_TRUE(WIFEXITED(r.wait_status));
      EXPECT_EQ(WEXITSTATUS(r.wait_status), 1);
      if (files == 1) one = r.peak_rss;
      EXPECT_LE(r.peak_rss, one + (std::uint64_t{1} << 20))
          << mode << " over " << files << " files; one file peaks at " << one;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, same_limits,
                         testing::ValuesIn(instance_where(list_limits_apply(), "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(same_limits);

}  // namespace

namespace {

// The count past the largest 32-bit value, end to end: 2^31 + 1 one-byte
// words streamed through a pipe, so that no 4 GiB file is needed.
class count_test : public in_temp_dir<only_where> {};

TEST_P(count_test, past_2_31_words_through_a_pipe) {
  make_fixture(dir_.path, kDictionary);
  int words[2];
  ASSERT_EQ(pipe2(words, O_CLOEXEC), 0);  // the program must not hold the writing end
  const std::string out_path = dir_.path + "/.stdout", err_path = dir_.path + "/.stderr";
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  child_process run(start_program(dir_.path, {"/dev/stdin"}, words[0], out_fd, err_fd));
  close(words[0]);
  close(out_fd);
  close(err_fd);
  const std::uint64_t count = (std::uint64_t{1} << 31) + 1;
  std::string block;
  for (int i = 0; i < (1 << 19); ++i) block += "q ";
  bool written = true;
  for (std::uint64_t left = count * 2; left > 0 && written;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    std::size_t at = 0;
    while (at < n && written) {
      ssize_t w = write(words[1], block.data() + at, n - at);
      written = w > 0;
      if (written) at += static_cast<std::size_t>(w);
    }
    left -= n;
  }
  close(words[1]);
  ASSERT_TRUE(written) << "the program stopped reading";
  ASSERT_TRUE(run.wait(600)) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  EXPECT_EQ(read_all(out_path), render_expected(transcript(std::to_string(count))));
  EXPECT_EQ(read_all(err_path), "");
}

// Windows programs do not read /dev/stdin, and 4 GiB through an emulator or
// a checked build takes too long.
INSTANTIATE_TEST_SUITE_P(, count_test,
                         testing::ValuesIn(instance_where(!windows && !checked && emulator.empty(),
                                                          "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(count_test);

}  // namespace
