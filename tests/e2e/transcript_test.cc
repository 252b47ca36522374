// The transcripts of whole runs: every message and pause, the files and
// descriptors a user may hand the program, and the order of output and
// pauses. Each case states the exact standard output.
#include <fcntl.h>
#include <pty.h>
#include <sys/syscall.h>
#include <termios.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/reference.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

using namespace std::string_literals;

const char* const kNeedsProc = "Windows has no /proc/self/mem";


// The count the long way, for documents whose count is not known by heart.
// The word list is read as the program reads it: every line ends in a
// newline, and on Windows, text mode ends a file at 0x1A.
std::string reference_transcript_count(std::string dictionary, std::string document,
                                       bool text_mode_eof) {
  if (text_mode_eof) {
    dictionary = dictionary.substr(0, dictionary.find('\x1A'));
    document = document.substr(0, document.find('\x1A'));
  }
  if (!dictionary.empty() && dictionary.back() != '\n') dictionary += '\n';
  return std::to_string(reference_count(dictionary, document));
}

// Any executable of the machine will do as a binary document.
const std::string kBinaryDocument = "/bin/ls";


const e2e_case kTranscripts[] = {
    // The transcripts of a run.
    {"no_argument", {kDictionary}, {}, kNoFile, 1},
    {"no_argument_touches_no_dictionary", {directory("Dictionary.txt")}, {},
     kNoFile, 1},
    {"both_files_open", {kDictionary, kLetter}, {"letter.txt"}, transcript("3"), 1},
    {"all_words_found", {kDictionary, file("doc.txt", "Hello, world!\n")}, {"doc.txt"},
     transcript("0"), 1},
    {"count_of_one", {kDictionary, file("doc.txt", "hello wrold")}, {"doc.txt"},
     transcript("1"), 1},
    {"extra_arguments_ignored", {kDictionary, kLetter}, {"letter.txt", "missing.txt", "--help"},
     transcript("3"), 1},
    {"missing_dictionary", {kLetter}, {"letter.txt"},
     kStart + kDictionaryError + kChecking + report("6"), 2},
    {"missing_document", {kDictionary}, {"absent.txt"},
     kStart + kChecking + kOpenError + report("0"), 2},
    {"both_missing", {}, {"absent.txt"},
     kStart + kDictionaryError + kChecking + kOpenError + report("0"), 3},
    {"document_path_in_subdirectory",
     {kDictionary, directory("sub"), file("sub/doc.txt", "ice\ncreamy\n")}, {"sub/doc.txt"},
     transcript("1"), 1},
    {"empty_dictionary", {file("Dictionary.txt", ""), kLetter}, {"letter.txt"},
     transcript("6"), 1},
    {"empty_document", {kDictionary, file("doc.txt", "")}, {"doc.txt"}, transcript("0"), 1},
    // Directories are not files.
    {"document_is_directory", {kDictionary, directory("folder")}, {"folder"},
     kStart + kChecking + kOpenError + report("0"), 2},
    {"dictionary_is_directory", {directory("Dictionary.txt"), kLetter}, {"letter.txt"},
     kStart + kDictionaryError + kChecking + report("6"), 2},
    // A read error is reported, and what was read before it still counts.
    // /proc/self/mem opens and then fails its first read.
    {.name = "dictionary_read_error",
     .files = {symlink_to("Dictionary.txt", "/proc/self/mem"), kLetter},
     .arguments = {"letter.txt"},
     .expected_stdout = kStart + kDictionaryError + kChecking + report("6"),
     .pauses = 2,
     .native_only = kNeedsProc},
    {.name = "document_read_error",
     .files = {kDictionary},
     .arguments = {"/proc/self/mem"},
     .expected_stdout = kStart + kChecking + kReadError + report("0"),
     .pauses = 2,
     .native_only = kNeedsProc},
    {.name = "both_read_errors",
     .files = {symlink_to("Dictionary.txt", "/proc/self/mem")},
     .arguments = {"/proc/self/mem"},
     .expected_stdout = kStart + kDictionaryError + kChecking + kReadError + report("0"),
     .pauses = 3,
     .native_only = kNeedsProc},
    // Text mode: a carriage return is whitespace on both systems, and on
    // Windows a byte 0x1A ends the file; on POSIX it is a token byte.
    {"crlf_files", {file("Dictionary.txt", "hello\r\nworld\r\n"),
                    file("doc.txt", "Hello,\r\nworld!\r\nwrold\r\n")},
     {"doc.txt"}, transcript("1"), 1},
    {.name = "byte_0x1a_in_document",
     .files = {kDictionary, file("doc.txt", "hello\x1Aworld xx\n")},
     .arguments = {"doc.txt"},
     .expected_stdout = transcript("2"),
     .pauses = 1,
     .windows_stdout = transcript("0")},
    {.name = "byte_0x1a_in_dictionary",
     .files = {file("Dictionary.txt", "hello\n\x1Aworld\n"), file("doc.txt", "world hello")},
     .arguments = {"doc.txt"},
     .expected_stdout = transcript("0"),
     .pauses = 1,
     .windows_stdout = transcript("1")},
    // Hostile inputs: whatever a user points the program at, it finishes
    // with the exact transcript.
    {.name = "binary_executable",
     .files = {kDictionary, copy_of("program.bin", kBinaryDocument)},
     .arguments = {"program.bin"},
     .expected_stdout = transcript(
         reference_transcript_count(kDictionaryWords, read_all(kBinaryDocument), false)),
     .pauses = 1,
     .windows_stdout = transcript(
         reference_transcript_count(kDictionaryWords, read_all(kBinaryDocument), true))},
    // (Not "nul.bin": on Windows that name is the null device.)
    {"only_nul_bytes", {kDictionary, file("zeros.bin", std::string(1 << 20, '\0'))}, {"zeros.bin"},
     transcript("1"), 1},
    {"dictionary_of_one_100_mb_line",
     {repeated("Dictionary.txt", "abcdefghij", std::uint64_t{100} << 20),
      file("doc.txt", "abc JAB, hij xyz")},
     {"doc.txt"}, transcript("1"), 1},
    {.name = "fifo_document",
     .files = {kDictionary, fifo("pipe.txt", "Hello, wrold!\n")},
     .arguments = {"pipe.txt"},
     .expected_stdout = transcript("1"),
     .pauses = 1,
     .native_only = "Windows programs do not open FIFOs"},
    {"dev_null_document", {kDictionary}, {"/dev/null"}, transcript("0"), 1},
    {"dev_null_dictionary", {symlink_to("Dictionary.txt", "/dev/null"), kLetter}, {"letter.txt"},
     transcript("6"), 1},
    {.name = "unreadable_document",
     .files = {kDictionary, unreadable("secret.txt", "hello")},
     .arguments = {"secret.txt"},
     .expected_stdout = kStart + kChecking + kOpenError + report("0"),
     .pauses = 2,
     .native_only = "Wine runs only as the owner of its prefix"},
    {"dangling_symlink_dictionary", {symlink_to("Dictionary.txt", "no-such-file.txt"), kLetter},
     {"letter.txt"}, kStart + kDictionaryError + kChecking + report("6"), 2},
    {.name = "stdin_closed_pipe",
     .files = {kDictionary, kLetter},
     .arguments = {"letter.txt"},
     .expected_stdout = transcript("3"),
     .pauses = 0,
     .stdin_kind = input::closed_pipe},
    // Pauses that nobody can answer do not wait.
    {.name = "stdin_dev_null",
     .files = {kDictionary, kLetter},
     .arguments = {"letter.txt"},
     .expected_stdout = transcript("3"),
     .pauses = 0,
     .stdin_kind = input::dev_null},
    {.name = "stdin_closed",
     .arguments = {"absent.txt"},
     .expected_stdout = kStart + kDictionaryError + kChecking + kOpenError + report("0"),
     .pauses = 0,
     .stdin_kind = input::closed},
    // A reader that went away does not change the exit status.
    {.name = "stdout_closed_pipe",
     .files = {kDictionary, kLetter},
     .arguments = {"letter.txt"},
     .pauses = 1,
     .stdout_kind = output::closed_pipe},
};

class transcripts_test : public in_temp_dir<e2e_case> {};

TEST_P(transcripts_test, transcript) { check_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, transcripts_test, testing::ValuesIn(applicable(kTranscripts)),
                         case_name());

// The transcript as the program under test writes it.
const std::string& transcript_of(const e2e_case& c) {
  return windows && !c.windows_stdout.empty() ? c.windows_stdout : c.expected_stdout;
}

// A case whose run names a document and reports a count, into a file.
bool has_a_count(const e2e_case& c) {
  return !c.arguments.empty() && !count_in(transcript_of(c)).empty() &&
         c.stdout_kind == output::file;
}

// spellcheck-list names exactly the words that spellcheck counts: for the
// document of each case with a count, as many lines as the count in the
// transcript. A word list that cannot be read is an error to it (and names
// nothing); a document that cannot be opened or read to its end is one too,
// after what was read is listed.
class listed_transcripts_test : public in_temp_dir<e2e_case> {};

TEST_P(listed_transcripts_test, list_agrees_with_count) {
  const e2e_case& c = GetParam();
  const std::string& transcript = transcript_of(c);
  const std::string count = count_in(transcript);
  const bool dictionary_error = transcript.find(kDictionaryError) != std::string::npos;
  const bool document_error = transcript.find(kOpenError) != std::string::npos ||
                              transcript.find(kReadError) != std::string::npos;

  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  e2e_case list = c;
  list.arguments = {"--", c.arguments[0]};
  run_result r = run_program(dir_.path, list, list_program_path);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  if (dictionary_error) {
    EXPECT_EQ(WEXITSTATUS(r.wait_status), 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("spellcheck-list: Dictionary.txt: ", 0), 0u) << r.err;
    return;
  }
  const std::size_t lines = static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
  EXPECT_EQ(std::to_string(lines), count);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), document_error ? 2 : count == "0" ? 0 : 1);
  EXPECT_EQ(r.err.empty(), !document_error) << r.err;
  EXPECT_EQ(r.stdin_taken, 0) << "standard input is not read when a file is named";
}

INSTANTIATE_TEST_SUITE_P(cases, listed_transcripts_test,
                         testing::ValuesIn(cases_where(kTranscripts, [](const e2e_case& c) {
                           return !list_program_path.empty() && applies(c) && has_a_count(c);
                         })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(listed_transcripts_test);

// ---------------------------------------------------------------------------
// The pauses in order: standard input and output are pipes, and the byte
// that answers a pause is fed only once standard output holds exactly what
// comes before that pause and has stayed so for a while. A pause moved ahead
// of its message, or a line left unflushed before it, stops the output short;
// a pause moved later lets it run past.

class pause_order_test : public in_temp_dir<const char*> {};

TEST_P(pause_order_test, output_stops_at_each_pause) {
  const e2e_case& c = case_named(kTranscripts, GetParam());
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  int in_pipe[2], out_pipe[2];
  // Only the program may hold its ends: the test's own ends are closed in
  // the child, or its standard input would never end.
  ASSERT_EQ(pipe2(in_pipe, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
  std::string err_path = dir_.path + "/.stderr";
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  child_process run(start_program(dir_.path, c.arguments, in_pipe[0], out_pipe[1], err_fd));
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_fd);

  std::string shown, before_pause;
  std::size_t from = 0;
  for (int pause = 0; pause < c.pauses; ++pause) {
    std::size_t at = c.expected_stdout.find(kPause, from);
    ASSERT_NE(at, std::string::npos);
    before_pause = render_expected(c.expected_stdout.substr(0, at + 1));
    from = at + 1;
    read_at_least(out_pipe[0], shown, before_pause.size(), 30000);
    ASSERT_EQ(shown, before_pause) << "standard output when pause " << pause + 1 << " is reached";
    read_at_least(out_pipe[0], shown, shown.size() + 1, 300);
    ASSERT_EQ(shown, before_pause) << "standard output went on during pause " << pause + 1;
    ASSERT_EQ(write(in_pipe[1], "x", 1), 1);
  }
  const std::string all = render_expected(c.expected_stdout);
  read_at_least(out_pipe[0], shown, std::string::npos, 30000);
  close(in_pipe[1]);
  close(out_pipe[0]);
  ASSERT_TRUE(run.wait(30)) << "the run did not end";
  EXPECT_EQ(shown, all);
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  EXPECT_EQ(read_all(err_path), "");
}

const char* const kPauseOrderCases[] = {"no_argument",      "both_files_open",
                                         "missing_dictionary", "missing_document",
                                         "both_missing",     "both_read_errors"};

INSTANTIATE_TEST_SUITE_P(cases, pause_order_test,
                         testing::ValuesIn(cases_where(kPauseOrderCases, [](const char* name) {
                           return applies(case_named(kTranscripts, name));
                         })),
                         [](const auto& info) { return std::string(info.param); });


// ---------------------------------------------------------------------------
// A read error after some bytes have arrived. A pseudo-terminal's reader
// that is waiting for more when the far end closes gets EIO, once it has
// taken every byte written before; the file is named by the terminal's path.

struct late_error_case {
  const char* name;
  bool dictionary_on_terminal;  // otherwise the document is the terminal
  std::string bytes;            // what arrives before the error
  std::string document;         // the document, when the word list is the terminal
  std::string expected_stdout;
  int pauses;
  // spellcheck-list's options, when the case runs it instead; its messages
  // name the terminal as TERMINAL here.
  std::vector<std::string> list_options = {};
  std::string expected_stderr = "";
  int status = 0;
  bool lists = false;
};

void PrintTo(const late_error_case& c, std::ostream* os) { *os << c.name; }

const late_error_case kLateErrorCases[] = {
    // The partial last token, "abcxyz", is still looked up.
    {"document_ends_in_a_partial_token", false, "hello wrold abcxyz", "",
     kStart + kChecking + kReadError + report("2"), 2},
    // The partial last line, "wro", is kept as a line.
    {"dictionary_ends_in_a_partial_line", true, "hello\nworld\nwro", "hello world wro wrold",
     kStart + kDictionaryError + kChecking + report("1"), 2},
    // spellcheck-list names only words that stand in the document as read:
    // the cut "xyz" is not one, and neither is it counted.
    {"listing_drops_a_word_the_error_cut", false, "hello wrold xyz", "", "1:wrold\n", 0, {"-n"},
     "spellcheck-list: TERMINAL: Input/output error\n", 2, true},
    {"count_drops_a_word_the_error_cut", false, "hello wrold xyz", "", "1\n", 0, {"-c"},
     "spellcheck-list: TERMINAL: Input/output error\n", 2, true},
};

// The number in /proc/PID/syscall of a process blocked in read() on `fd`.
bool blocked_reading(pid_t pid, int fd) {
  std::istringstream line(read_all("/proc/" + std::to_string(pid) + "/syscall"));
  long number = -1;
  std::string first;
  line >> number >> first;
  return number == read_call_number() && first == "0x" + [&] {
    std::ostringstream hex;
    hex << std::hex << fd;
    return hex.str();
  }();
}

// The descriptor through which the process has `path` open, or -1.
int descriptor_of(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code link_error;
    if (std::filesystem::read_symlink(entry.path(), link_error) == path)
      return std::stoi(entry.path().filename().string());
  }
  return -1;
}

class late_error_test : public in_temp_dir<late_error_case> {};

TEST_P(late_error_test, bytes_before_the_error_count) {
  const late_error_case& c = GetParam();
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  const std::string terminal = ttyname(slave);
  // Only the program may hold the terminal's reading end, and only the test
  // its writing end, or the error never comes.
  close(slave);
  fcntl(master, F_SETFD, FD_CLOEXEC);

  std::vector<std::string> arguments;
  if (c.dictionary_on_terminal) {
    make_fixture(dir_.path, symlink_to("Dictionary.txt", terminal));
    make_fixture(dir_.path, file("doc.txt", c.document));
    arguments = {"doc.txt"};
  } else {
    make_fixture(dir_.path, kDictionary);
    arguments = c.list_options;
    arguments.push_back(terminal);
  }
  std::string in_path = dir_.path + "/.stdin", out_path = dir_.path + "/.stdout",
              err_path = dir_.path + "/.stderr";
  write_file(in_path, kAnswers);
  int in_fd = open(in_path.c_str(), O_RDONLY);
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  child_process run(c.lists ? start_list_program(dir_.path, arguments, in_fd, out_fd, err_fd)
                            : start_program(dir_.path, arguments, in_fd, out_fd, err_fd));
  const pid_t pid = run.pid();

  int fd = -1;
  bool waiting = wait_until([&] {
    fd = descriptor_of(pid, terminal);
    return fd >= 0 && blocked_reading(pid, fd);
  }, 30);
  std::uint64_t read_before = bytes_read(pid);
  EXPECT_EQ(write(master, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
  bool taken = waiting && wait_until([&] {
    return bytes_read(pid) >= read_before + c.bytes.size() && blocked_reading(pid, fd);
  }, 30);
  close(master);
  bool ended = run.wait(30);
  const int status = run.status();
  off_t stdin_taken = lseek(in_fd, 0, SEEK_CUR);
  close(in_fd);
  close(out_fd);
  close(err_fd);

  ASSERT_TRUE(waiting) << "the program never waited on " << terminal << " (descriptor " << fd
                       << ")";
  ASSERT_TRUE(taken) << "the program did not take the bytes and wait for more";
  ASSERT_TRUE(ended) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.status);
  EXPECT_EQ(read_all(out_path), c.lists ? c.expected_stdout : render_expected(c.expected_stdout));
  std::string expected_stderr = c.expected_stderr;
  if (const std::size_t at = expected_stderr.find("TERMINAL"); at != std::string::npos)
    expected_stderr.replace(at, 8, terminal);
  EXPECT_EQ(read_all(err_path), expected_stderr);
  EXPECT_EQ(stdin_taken, c.pauses);
}

// Windows programs do not open pseudo-terminals by path.
INSTANTIATE_TEST_SUITE_P(cases, late_error_test,
                         testing::ValuesIn(cases_where(kLateErrorCases,
                                                       [](const late_error_case& c) {
                                                         return !windows &&
                                                                (!c.lists ||
                                                                 !list_program_path.empty());
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(late_error_test);


}  // namespace
