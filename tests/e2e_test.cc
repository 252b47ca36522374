// End-to-end cases: the built program, run in a fresh working directory with
// real files, its standard input a file so that the bytes its pauses took can
// be counted afterwards. Each case states the exact standard output.
//
// Usage: spellcheck_e2e PROGRAM [--emulator="COMMAND ARGS"] [--windows] [--checked]
//                       [--pause-prompt=TEXT] [--env=NAME=VALUE...] [gtest flags]
//
// --windows runs the same cases against a Windows build (through
// --emulator, e.g. wine). The expected output then differs in exactly two
// ways: every newline arrives as CR LF (text mode), and each pause shows the
// command interpreter's own prompt (--pause-prompt, Wine's by default; the
// Windows cmd.exe prompt is "Press any key to continue . . . " and a CR LF).
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <utmp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/reference.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

std::string program_path;
std::vector<std::string> emulator;  // the command that runs the program, e.g. wine
bool windows = false;
bool checked = false;  // under valgrind or a sanitizer: no address-space limits, no huge files
std::string pause_prompt = "Press any key to continue... ";

// Where a pause happens in an expected transcript. The POSIX pause writes
// nothing to standard output; the Windows interpreter writes its prompt.
const std::string kPause = "\x01";

std::string render_expected(const std::string& transcript) {
  std::string out;
  for (char c : transcript) {
    if (c == kPause[0])
      out += windows ? pause_prompt : "";
    else if (c == '\n' && windows)
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

// What the working directory holds before the run.
struct fixture {
  enum kind { file, directory, symlink, sparse_file, fifo, repeated, copy, unreadable };
  kind what;
  std::string name;
  std::string content;      // file bytes, a symlink's target, what is written to a
                            // FIFO, the piece a repeated file repeats, a copied file's path,
                            // the bytes a sparse file starts with
  std::uint64_t size = 0;   // sparse_file: the file's length; repeated: the repeated part's
  std::string before = "";  // repeated: bytes ahead of the repeated part
  std::string after = "";   // repeated: bytes after it
};

fixture file(std::string name, std::string content) {
  return {fixture::file, std::move(name), std::move(content)};
}
fixture directory(std::string name) { return {fixture::directory, std::move(name), ""}; }
fixture symlink_to(std::string name, std::string target) {
  return {fixture::symlink, std::move(name), std::move(target)};
}
fixture sparse(std::string name, std::uint64_t size, std::string start = "") {
  return {fixture::sparse_file, std::move(name), std::move(start), size};
}
fixture fifo(std::string name, std::string written) {
  return {fixture::fifo, std::move(name), std::move(written)};
}
fixture repeated(std::string name, std::string piece, std::uint64_t size,
                 std::string before = "", std::string after = "") {
  return {fixture::repeated, std::move(name), std::move(piece), size, std::move(before),
          std::move(after)};
}
fixture copy_of(std::string name, std::string source) {
  return {fixture::copy, std::move(name), std::move(source)};
}
// A file its reader may not read; a run as root is made as user nobody.
fixture unreadable(std::string name, std::string content) {
  return {fixture::unreadable, std::move(name), std::move(content)};
}

enum class input { file, dev_null, closed, closed_pipe };
enum class output { file, closed_pipe };

struct e2e_case {
  const char* name;
  std::vector<fixture> files;
  std::vector<std::string> arguments;  // after the program's name
  std::string expected_stdout;
  int pauses;                          // bytes of standard input the run takes
  input stdin_kind = input::file;
  output stdout_kind = output::file;
  rlim_t address_space_limit = 0;      // RLIMIT_AS for the run; 0 leaves it alone
  const char* native_only = nullptr;   // why the case cannot run on a Windows build
  std::string windows_stdout = "";     // where Windows text mode gives another transcript
  bool huge = false;                   // a gigabyte or more: too slow under valgrind
  std::uint64_t peak_rss_limit = 0;    // bytes the run may hold at its peak; 0: not measured
};

// Test names say which case failed; the bytes of a case are no help there.
void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.name; }

// The standard input every run gets: more bytes than any run has pauses.
const std::string kAnswers = "abcdefgh";

const std::string kStart = "File Loaded!\nLoading Dictionary...\n";
const std::string kChecking = "Dictionary Loaded!\nSpell Checking...\n";
const std::string kDictionaryError = "ERROR: Dictionary could not be loaded!\n\n" + kPause;
const std::string kOpenError = "ERROR: Unable to open file!\n\n" + kPause;
const std::string kReadError = "ERROR: Unable to read file!\n\n" + kPause;
const std::string kNoFile = "ERROR: No file!\n\n" + kPause;
std::string report(const std::string& count) {
  return "Spell Check Complete!\n\n" + count + " Issues Found!\n\n" + kPause;
}
std::string transcript(const std::string& count) { return kStart + kChecking + report(count); }

const std::string kDictionaryWords = "hello\nworld\nice cream\n";
const fixture kDictionary = file("Dictionary.txt", kDictionaryWords);
const fixture kLetter = file("letter.txt", "Hello, world!\nIce-cream, wrold? Helo... (world)\n");

const char* const kNeedsProc = "Windows has no /proc/self/mem";

std::string read_all(const std::string& path);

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

const e2e_case kCases[] = {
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
    {"dictionary_read_error", {symlink_to("Dictionary.txt", "/proc/self/mem"), kLetter},
     {"letter.txt"}, kStart + kDictionaryError + kChecking + report("6"), 2, input::file,
     output::file, 0, kNeedsProc},
    {"document_read_error", {kDictionary}, {"/proc/self/mem"},
     kStart + kChecking + kReadError + report("0"), 2, input::file, output::file, 0, kNeedsProc},
    {"both_read_errors", {symlink_to("Dictionary.txt", "/proc/self/mem")}, {"/proc/self/mem"},
     kStart + kDictionaryError + kChecking + kReadError + report("0"), 3, input::file,
     output::file, 0, kNeedsProc},
    // A 2 GiB token (a sparse file of NUL bytes) under a 64 MiB address-space
    // limit: the token is counted once it outgrows the word list, never stored.
    // The emulator needs more than the limit for itself, so a Windows build
    // runs without it; as a 32-bit process it could not hold the token anyway.
    {"token_larger_than_memory", {kDictionary, sparse("huge.bin", std::uint64_t{2} << 30)},
     {"huge.bin"}, transcript("1"), 1, input::file, output::file, rlim_t{64} << 20, nullptr, "",
     true},
    // Text mode: a carriage return is whitespace on both systems, and on
    // Windows a byte 0x1A ends the file; on POSIX it is a token byte.
    {"crlf_files", {file("Dictionary.txt", "hello\r\nworld\r\n"),
                    file("doc.txt", "Hello,\r\nworld!\r\nwrold\r\n")},
     {"doc.txt"}, transcript("1"), 1},
    {"byte_0x1a_in_document", {kDictionary, file("doc.txt", "hello\x1Aworld xx\n")}, {"doc.txt"},
     transcript("2"), 1, input::file, output::file, 0, nullptr, transcript("0")},
    {"byte_0x1a_in_dictionary", {file("Dictionary.txt", "hello\n\x1Aworld\n"),
                                 file("doc.txt", "world hello")},
     {"doc.txt"}, transcript("0"), 1, input::file, output::file, 0, nullptr, transcript("1")},
    // Hostile inputs: whatever a user points the program at, it finishes
    // with the exact transcript.
    {"binary_executable", {kDictionary, copy_of("program.bin", kBinaryDocument)}, {"program.bin"},
     transcript(reference_transcript_count(kDictionaryWords, read_all(kBinaryDocument), false)), 1,
     input::file, output::file, 0, nullptr,
     transcript(reference_transcript_count(kDictionaryWords, read_all(kBinaryDocument), true))},
    // (Not "nul.bin": on Windows that name is the null device.)
    {"only_nul_bytes", {kDictionary, file("zeros.bin", std::string(1 << 20, '\0'))}, {"zeros.bin"},
     transcript("1"), 1},
    {"gigabyte_of_one_byte_tokens", {kDictionary, repeated("q.txt", "q ", std::uint64_t{1} << 30)},
     {"q.txt"}, transcript("536870912"), 1, input::file, output::file, rlim_t{64} << 20,
     nullptr, "", true},
    {"dictionary_of_one_100_mb_line",
     {repeated("Dictionary.txt", "abcdefghij", std::uint64_t{100} << 20),
      file("doc.txt", "abc JAB, hij xyz")},
     {"doc.txt"}, transcript("1"), 1},
    {"dictionary_out_of_memory", {sparse("Dictionary.txt", std::uint64_t{512} << 20),
                                  file("doc.txt", "a b")},
     {"doc.txt"}, kStart + kDictionaryError + kChecking + report("2"), 2, input::file,
     output::file, rlim_t{128} << 20, "the emulator itself needs more address space than the limit",
     "", true},
    // The line being read when memory runs out is dropped whole: "zulu",
    // the start of a line that never fits, is not in the list.
    {"dictionary_out_of_memory_drops_its_last_line",
     {sparse("Dictionary.txt", std::uint64_t{512} << 20, "alpha\nzulu"),
      file("doc.txt", "alpha zulu")},
     {"doc.txt"}, kStart + kDictionaryError + kChecking + report("1"), 2, input::file,
     output::file, rlim_t{128} << 20, "the emulator itself needs more address space than the limit",
     "", true},
    // A 40 MiB list and a 30 MiB token, which is shorter than the list and
    // so must be held whole to be looked up. With room for the list alone
    // the token cannot be held: that is reported as a document that could
    // not be read, with the count of the tokens before it ("nothere").
    // With room for both, the count is exact, and the run holds little more
    // than the list and the token.
    {"token_beyond_memory_left",
     {repeated("Dictionary.txt", "y", std::uint64_t{40} << 20, "hello world\n", "\n"),
      repeated("doc.txt", "z", std::uint64_t{30} << 20, "nothere hello ", " world nothere2\n")},
     {"doc.txt"}, kStart + kChecking + kReadError + report("1"), 2, input::file, output::file,
     rlim_t{64} << 20, "the emulator itself needs more address space than the limit", "", true},
    {"token_within_memory_left",
     {repeated("Dictionary.txt", "y", std::uint64_t{40} << 20, "hello world\n", "\n"),
      repeated("doc.txt", "z", std::uint64_t{30} << 20, "nothere hello ", " world nothere2\n")},
     {"doc.txt"}, transcript("3"), 1, input::file, output::file, rlim_t{86} << 20,
     "the emulator itself needs more address space than the limit", "", true,
     std::uint64_t{78} << 20},
    {"fifo_document", {kDictionary, fifo("pipe.txt", "Hello, wrold!\n")}, {"pipe.txt"},
     transcript("1"), 1, input::file, output::file, 0, "Windows programs do not open FIFOs"},
    {"dev_null_document", {kDictionary}, {"/dev/null"}, transcript("0"), 1},
    {"dev_null_dictionary", {symlink_to("Dictionary.txt", "/dev/null"), kLetter}, {"letter.txt"},
     transcript("6"), 1},
    {"unreadable_document", {kDictionary, unreadable("secret.txt", "hello")}, {"secret.txt"},
     kStart + kChecking + kOpenError + report("0"), 2, input::file, output::file, 0,
     "Wine runs only as the owner of its prefix"},
    {"path_with_spaces_and_non_ascii",
     {kDictionary, file("my letter \xC3\xA9t\xC3\xA9 (1).txt", "Hello wrold")},
     {"my letter \xC3\xA9t\xC3\xA9 (1).txt"}, transcript("1"), 1},
    // Any name a file can have opens, on Windows too, where a name outside
    // the ANSI code page (Japanese or Greek on a Western system, any emoji)
    // is lost unless the command line is read as UTF-16.
    {"name_in_japanese", {kDictionary, file("\u65E5\u672C\u8A9E.txt", "Hello wrold")},
     {"\u65E5\u672C\u8A9E.txt"}, transcript("1"), 1},
    {"name_in_greek_with_a_space",
     {kDictionary, file("\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u03B3\u03C1\u03AC\u03BC\u03BC\u03B1.txt",
                        "hello wrold helo")},
     {"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u03B3\u03C1\u03AC\u03BC\u03BC\u03B1.txt"},
     transcript("2"), 1},
    {"name_with_an_emoji", {kDictionary, file("\U0001F600 letter.txt", "wrold helo hello xx")},
     {"\U0001F600 letter.txt"}, transcript("3"), 1},
    {"name_with_spaces", {kDictionary, file("my letter to you.txt", "Hello, world!")},
     {"my letter to you.txt"}, transcript("0"), 1},
    {"dangling_symlink_dictionary", {symlink_to("Dictionary.txt", "no-such-file.txt"), kLetter},
     {"letter.txt"}, kStart + kDictionaryError + kChecking + report("6"), 2},
    {"stdin_closed_pipe", {kDictionary, kLetter}, {"letter.txt"}, transcript("3"), 0,
     input::closed_pipe},
    // Pauses that nobody can answer do not wait.
    {"stdin_dev_null", {kDictionary, kLetter}, {"letter.txt"}, transcript("3"), 0,
     input::dev_null},
    {"stdin_closed", {}, {"absent.txt"},
     kStart + kDictionaryError + kChecking + kOpenError + report("0"), 0, input::closed},
    // A reader that went away does not change the exit status.
    {"stdout_closed_pipe", {kDictionary, kLetter}, {"letter.txt"}, "", 1, input::file,
     output::closed_pipe},
};

void make_fixture(const std::string& dir, const fixture& f) {
  std::string path = dir + "/" + f.name;
  switch (f.what) {
    case fixture::file:
      write_file(path, f.content);
      break;
    case fixture::directory:
      std::filesystem::create_directory(path);
      break;
    case fixture::symlink:
      std::filesystem::create_symlink(f.content, path);
      break;
    case fixture::sparse_file: {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, f.content.data(), f.content.size()),
                static_cast<ssize_t>(f.content.size()));
      ASSERT_EQ(ftruncate(fd, static_cast<off_t>(f.size)), 0);
      close(fd);
      break;
    }
    case fixture::fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case fixture::repeated: {
      std::ofstream out(path, std::ios::binary);
      out << f.before;
      std::string block;
      while (block.size() < (1u << 20)) block += f.content;
      block.resize((1u << 20) / f.content.size() * f.content.size());
      std::uint64_t left = f.size;
      while (left > 0) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
      out << f.after;
      ASSERT_TRUE(out.good());
      break;
    }
    case fixture::copy:
      std::filesystem::copy_file(f.content, path);
      break;
    case fixture::unreadable:
      write_file(path, f.content);
      std::filesystem::permissions(path, std::filesystem::perms::none);
      // A run as nobody must still reach its working directory.
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
      break;
  }
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct run_result {
  int wait_status = 0;
  std::uint64_t peak_rss = 0;  // bytes
  bool timed_out = false;
  std::string out;
  std::string err;
  off_t stdin_taken = 0;
};

run_result run_program(const std::string& dir, const e2e_case& c) {
  run_result result;
  std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  write_file(in_path, kAnswers);
  int in_fd = open(in_path.c_str(), O_RDONLY);
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int pipe_fds[2] = {-1, -1};
  if (c.stdout_kind == output::closed_pipe) {
    if (pipe(pipe_fds) != 0) return result;
  }

  bool run_as_nobody = false;
  for (const fixture& f : c.files) run_as_nobody |= f.what == fixture::unreadable && geteuid() == 0;
  // The build tree may lie where nobody cannot reach (under /root, say): a
  // run as nobody uses a copy of the program in its own working directory.
  std::string program = program_path;
  if (run_as_nobody) {
    program = dir + "/.program";
    std::filesystem::copy_file(program_path, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  }

  std::vector<std::string> args = emulator;
  args.push_back(program);
  args.insert(args.end(), c.arguments.begin(), c.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    switch (c.stdin_kind) {
      case input::file: dup2(in_fd, STDIN_FILENO); break;
      case input::dev_null: {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        break;
      }
      case input::closed: close(STDIN_FILENO); break;
      case input::closed_pipe: {
        int fds[2];
        if (pipe(fds) != 0) _exit(126);
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        break;
      }
    }
    if (c.stdout_kind == output::closed_pipe) {
      dup2(pipe_fds[1], STDOUT_FILENO);
      close(pipe_fds[0]);
    } else {
      dup2(out_fd, STDOUT_FILENO);
    }
    dup2(err_fd, STDERR_FILENO);
    if (run_as_nobody) {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    }
    if (c.address_space_limit != 0 && !windows && !checked) {
      struct rlimit limit = {c.address_space_limit, c.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (c.stdout_kind == output::closed_pipe) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
  }

  // Each FIFO gets a writer that waits for the program to open it.
  std::vector<pid_t> writers;
  for (const fixture& f : c.files) {
    if (f.what != fixture::fifo) continue;
    pid_t writer = fork();
    if (writer == 0) {
      int fd = open((dir + "/" + f.name).c_str(), O_WRONLY);
      if (fd >= 0 && write(fd, f.content.data(), f.content.size()) < 0) _exit(1);
      _exit(0);
    }
    writers.push_back(writer);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  for (;;) {
    struct rusage usage {};
    pid_t done = wait4(pid, &result.wait_status, WNOHANG, &usage);
    if (done == pid) {
      result.peak_rss = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &result.wait_status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (pid_t writer : writers) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  result.stdin_taken = lseek(in_fd, 0, SEEK_CUR);
  close(in_fd);
  close(out_fd);
  close(err_fd);
  result.out = read_all(out_path);
  result.err = read_all(err_path);
  return result;
}

class e2e_test : public in_temp_dir<e2e_case> {};

TEST_P(e2e_test, transcript) {
  const e2e_case& c = GetParam();
  if (windows && c.native_only != nullptr) GTEST_SKIP() << c.native_only;
  if (checked && c.huge) GTEST_SKIP() << "too slow under valgrind and sanitizers; the plain run has it";
  std::uintmax_t needed = 0;
  for (const fixture& f : c.files)
    if (f.what == fixture::repeated) needed += f.size + f.before.size() + f.after.size();
  if (needed > 0 && std::filesystem::space(dir_.path).available < needed + (std::uintmax_t{256} << 20))
    GTEST_SKIP() << "needs " << (needed >> 20) << " MiB free in " << dir_.path;
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  run_result r = run_program(dir_.path, c);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 0);
  const std::string& expected =
      windows && !c.windows_stdout.empty() ? c.windows_stdout : c.expected_stdout;
  EXPECT_EQ(r.out, render_expected(expected));
  EXPECT_EQ(r.err, "");
  if (c.stdin_kind == input::file) {
    EXPECT_EQ(r.stdin_taken, c.pauses) << "bytes of standard input taken by the pauses";
  }
  if (c.peak_rss_limit != 0 && emulator.empty()) {
    EXPECT_LE(r.peak_rss, c.peak_rss_limit) << "peak resident memory, bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, e2e_test, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause on a terminal, through a pseudo-terminal whose far end the test
// keeps open, so that its settings can be read before, during and after.
enum class answer { key, ctrl_c, sigterm };

struct terminal_case {
  const char* name;
  answer how;
};

void PrintTo(const terminal_case& c, std::ostream* os) { *os << c.name; }

const terminal_case kTerminalCases[] = {
    {"one_key_ends_pause", answer::key},
    {"ctrl_c_ends_run", answer::ctrl_c},
    {"sigterm_ends_run", answer::sigterm},
};

// Reads what the terminal shows until `wanted` appears or `seconds` pass.
bool read_until(int master, std::string& shown, const std::string& wanted, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (shown.find(wanted) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[256];
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class terminal_test : public in_temp_dir<terminal_case> {};

TEST_P(terminal_test, pause_restores_terminal) {
  if (windows) GTEST_SKIP() << "the Windows pause is the interpreter's, not ours";
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);

  std::vector<std::string> args = emulator;
  args.push_back(program_path);
  args.push_back("letter.txt");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (chdir(dir_.path.c_str()) != 0 || login_tty(slave) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }

  const std::string prompt = "Press any key to continue . . .";
  std::string shown;
  bool prompted = read_until(master, shown, prompt, 20);
  termios during{};
  tcgetattr(slave, &during);
  switch (GetParam().how) {
    case answer::key: EXPECT_EQ(write(master, "x", 1), 1); break;
    case answer::ctrl_c: EXPECT_EQ(write(master, "\x03", 1), 1); break;
    case answer::sigterm: kill(pid, SIGTERM); break;
  }
  if (GetParam().how == answer::key) read_until(master, shown, prompt + "\r\n", 20);

  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the pause did not end; the terminal showed: " << shown;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  close(master);
  close(slave);

  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the key is read raw and unechoed";
  EXPECT_TRUE(same_settings(before, after)) << "the terminal's settings changed";
  switch (GetParam().how) {
    case answer::key: {
      std::string expected = render_expected(kStart + kChecking + report("3"));
      std::string on_terminal;
      for (char c : expected) on_terminal += c == '\n' ? "\r\n" : std::string(1, c);
      EXPECT_EQ(shown, on_terminal + prompt + "\r\n");
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;
    }
    case answer::ctrl_c:
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGINT);
      break;
    case answer::sigterm:
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGTERM);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(cases, terminal_test, testing::ValuesIn(kTerminalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Helpers for the cases below, which watch a run while it goes on.

// The program's command line, through the emulator if there is one.
std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = emulator;
  args.push_back(program_path);
  args.insert(args.end(), arguments.begin(), arguments.end());
  return args;
}

[[noreturn]] void exec_command(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Starts the program in `dir` with the given descriptors as its standard
// input, output and error.
pid_t start_program(const std::string& dir, const std::vector<std::string>& arguments, int in_fd,
                    int out_fd, int err_fd) {
  std::vector<std::string> args = program_command(arguments);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    exec_command(args);
  }
  return pid;
}

// Waits up to `seconds` for the process to end; kills it if it does not.
bool wait_for_exit(pid_t pid, int& status, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Reads from `fd` until `shown` holds at least `size` bytes, the far end
// closes, or `milliseconds` pass.
void read_at_least(int fd, std::string& shown, std::size_t size, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (shown.size() < size && std::chrono::steady_clock::now() < deadline) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
}

const e2e_case& case_named(const std::string& name) {
  for (const e2e_case& c : kCases)
    if (name == c.name) return c;
  std::abort();
}

// ---------------------------------------------------------------------------
// Progress on a terminal. A check that takes several seconds (absent words,
// each a scan of a 24 MiB word list, spread over a document of several read
// blocks) shows a percentage below "Spell Checking..." and erases it before
// the next line; the screen that the bytes leave, replayed through a model of
// carriage return and line feed, holds exactly the usual transcript and
// prompt. A sanitized build scans some thirty times slower than a plain one,
// so the number of absent words is set from a short timed run first.

// The lines a terminal shows after `bytes`: a carriage return goes back to
// the line's first column, a line feed down to the next line, and any other
// byte overwrites the column it is at. Blanks at a line's end do not show.
std::vector<std::string> screen_of(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (column >= line.size()) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

class progress_on_terminal : public temp_dir_test {};

TEST_F(progress_on_terminal, shown_during_a_long_check_and_erased) {
  if (windows) GTEST_SKIP() << "a pseudo-terminal is not a Windows console";
  if (!emulator.empty()) GTEST_SKIP() << "under an emulator the long check takes minutes";
  make_fixture(dir_.path, repeated("Dictionary.txt", "xxxxxxx\n", 24 << 20, "hello\n"));
  // `absent` groups of found words ending in one absent word, in about
  // 1.5 MB: six read blocks, so that the figure is rewritten several times.
  auto group_of = [](int absent) {
    std::string g;
    for (int i = 0; i < std::max(1, (1500000 / absent - 3) / 6); ++i) g += "hello ";
    return g + "zq ";
  };
  const int trial_absent = 50;
  make_fixture(dir_.path, repeated("trial.txt", group_of(trial_absent),
                                  group_of(trial_absent).size() * trial_absent));
  const auto trial_started = std::chrono::steady_clock::now();
  int trial_status = 0;
  int null_fd = open("/dev/null", O_RDWR);
  ASSERT_TRUE(wait_for_exit(start_program(dir_.path, {"trial.txt"}, null_fd, null_fd, null_fd),
                            trial_status, 100));
  close(null_fd);
  const double per_word =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - trial_started).count() /
      trial_absent;
  // Four seconds by the trial's measure, which also counts start-up and
  // loading the list, so the real check is a little shorter.
  const int absent = std::clamp(static_cast<int>(4.0 / per_word), trial_absent, 20000);
  const std::string group = group_of(absent);
  make_fixture(dir_.path, repeated("long.txt", group, group.size() * absent));
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::vector<std::string> args = program_command({"long.txt"});
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (chdir(dir_.path.c_str()) != 0 || login_tty(slave) != 0) _exit(126);
    exec_command(args);
  }
  const std::string prompt = "Press any key to continue . . .";
  std::string shown;
  bool prompted = read_until(master, shown, prompt, 100);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(write(master, "x", 1), 1);
  read_until(master, shown, prompt + "\r\n", 20);
  int status = 0;
  bool ended = wait_for_exit(pid, status, 20);
  close(master);
  close(slave);

  ASSERT_TRUE(prompted) << "no prompt; the terminal showed: " << shown;
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string checking = "Spell Checking...\r\n";
  const std::string erase = "\r     \r";
  const std::size_t from = shown.find(checking);
  const std::size_t to = shown.find(erase + "Spell Check Complete!");
  ASSERT_NE(from, std::string::npos) << shown;
  ASSERT_NE(to, std::string::npos) << "no erasure before the next line in " << seconds
                                   << " s; the terminal showed: " << shown;
  // Between the two: one or more figures, each a carriage return and a
  // percentage in five columns, rising.
  const std::string figures = shown.substr(from + checking.size(), to - from - checking.size());
  ASSERT_FALSE(figures.empty()) << "no progress in a check of " << seconds << " s";
  ASSERT_EQ(figures.size() % 6, 0u) << figures;
  int last = -1;
  for (std::size_t at = 0; at < figures.size(); at += 6) {
    const std::string figure = figures.substr(at, 6);
    ASSERT_EQ(figure[0], '\r');
    ASSERT_EQ(figure[5], '%');
    const int percent = std::stoi(figure.substr(1, 4));
    EXPECT_GT(percent, last) << figures;
    EXPECT_LE(percent, 100);
    last = percent;
  }
  std::string expected = render_expected(kStart + kChecking + report(std::to_string(absent)));
  std::vector<std::string> lines = screen_of(expected + prompt + "\n");
  EXPECT_EQ(screen_of(shown), lines);
}

// ---------------------------------------------------------------------------
// Memory limits: wherever the limit falls, from too small for the word list
// to plenty, the run ends with a transcript that its limit allows, and the
// document is always read: a list that nearly fills memory does not make the
// document look unreadable.

class memory_limits : public temp_dir_test {};

TEST_F(memory_limits, every_limit_gives_a_whole_transcript) {
  if (windows) GTEST_SKIP() << "the emulator itself needs more address space than the limits";
  if (checked) GTEST_SKIP() << "valgrind and the sanitizers reserve more address space than the limits";
  make_fixture(dir_.path, repeated("Dictionary.txt", "abcdefghi\n", 20000000));
  make_fixture(dir_.path, file("doc.txt", "abc xyz"));
  const std::string whole = render_expected(transcript("1"));
  const std::string short_list = render_expected(kStart + kDictionaryError + kChecking + report("1"));
  const std::string no_list = render_expected(kStart + kDictionaryError + kChecking + report("2"));
  e2e_case c{"limit", {}, {"doc.txt"}, "", 1};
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

// ---------------------------------------------------------------------------
// The pauses in order: standard input and output are pipes, and the byte
// that answers a pause is fed only once standard output holds exactly what
// comes before that pause and has stayed so for a while. A pause moved ahead
// of its message, or a line left unflushed before it, stops the output short;
// a pause moved later lets it run past.

class pause_order_test : public in_temp_dir<const char*> {};

TEST_P(pause_order_test, output_stops_at_each_pause) {
  const e2e_case& c = case_named(GetParam());
  if (windows && c.native_only != nullptr) GTEST_SKIP() << c.native_only;
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  int in_pipe[2], out_pipe[2];
  ASSERT_EQ(pipe(in_pipe), 0);
  ASSERT_EQ(pipe(out_pipe), 0);
  std::string err_path = dir_.path + "/.stderr";
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = start_program(dir_.path, c.arguments, in_pipe[0], out_pipe[1], err_fd);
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
  int status = 0;
  ASSERT_TRUE(wait_for_exit(pid, status, 30)) << "the run did not end";
  EXPECT_EQ(shown, all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_all(err_path), "");
}

INSTANTIATE_TEST_SUITE_P(cases, pause_order_test,
                         testing::Values("no_argument", "both_files_open", "missing_dictionary",
                                         "missing_document", "both_missing",
                                         "both_read_errors"),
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
};

void PrintTo(const late_error_case& c, std::ostream* os) { *os << c.name; }

const late_error_case kLateErrorCases[] = {
    // The partial last token, "abcxyz", is still looked up.
    {"document_ends_in_a_partial_token", false, "hello wrold abcxyz", "",
     kStart + kChecking + kReadError + report("2"), 2},
    // The partial last line, "wro", is kept as a line.
    {"dictionary_ends_in_a_partial_line", true, "hello\nworld\nwro", "hello world wro wrold",
     kStart + kDictionaryError + kChecking + report("1"), 2},
};

// The number in /proc/PID/syscall of a process blocked in read() on `fd`.
bool blocked_reading(pid_t pid, int fd) {
  std::istringstream line(read_all("/proc/" + std::to_string(pid) + "/syscall"));
  long number = -1;
  std::string first;
  line >> number >> first;
  return number == SYS_read && first == "0x" + [&] {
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

std::uint64_t bytes_read_by(pid_t pid) {
  std::istringstream io(read_all("/proc/" + std::to_string(pid) + "/io"));
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

template <typename Condition>
bool wait_until(Condition condition, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class late_error_test : public in_temp_dir<late_error_case> {};

TEST_P(late_error_test, bytes_before_the_error_count) {
  const late_error_case& c = GetParam();
  if (windows) GTEST_SKIP() << "Windows programs do not open pseudo-terminals by path";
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
    arguments = {terminal};
  }
  std::string in_path = dir_.path + "/.stdin", out_path = dir_.path + "/.stdout",
              err_path = dir_.path + "/.stderr";
  write_file(in_path, kAnswers);
  int in_fd = open(in_path.c_str(), O_RDONLY);
  int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = start_program(dir_.path, arguments, in_fd, out_fd, err_fd);

  int fd = -1;
  bool waiting = wait_until([&] {
    fd = descriptor_of(pid, terminal);
    return fd >= 0 && blocked_reading(pid, fd);
  }, 30);
  std::uint64_t read_before = bytes_read_by(pid);
  EXPECT_EQ(write(master, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
  bool taken = waiting && wait_until([&] {
    return bytes_read_by(pid) >= read_before + c.bytes.size() && blocked_reading(pid, fd);
  }, 30);
  close(master);
  int status = 0;
  bool ended = wait_for_exit(pid, status, 30);
  off_t stdin_taken = lseek(in_fd, 0, SEEK_CUR);
  close(in_fd);
  close(out_fd);
  close(err_fd);

  ASSERT_TRUE(waiting) << "the program never waited on " << terminal << " (descriptor " << fd
                       << ")";
  ASSERT_TRUE(taken) << "the program did not take the bytes and wait for more";
  ASSERT_TRUE(ended) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_all(out_path), render_expected(c.expected_stdout));
  EXPECT_EQ(read_all(err_path), "");
  EXPECT_EQ(stdin_taken, c.pauses);
}

INSTANTIATE_TEST_SUITE_P(cases, late_error_test, testing::ValuesIn(kLateErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The pause under job control. A small shell of the test's own leads the
// pseudo-terminal's session and runs the program as a job in a process
// group of its own, in the foreground or the background, as an interactive
// shell does; it tells the test when the job stops or ends, and on the
// test's word brings it to the foreground or sends it SIGTERM (and SIGCONT,
// as a shell's `kill %1` does for a stopped job).

enum class job_step {
  ctrl_z,          // type Ctrl-Z; the job stops
  ctrl_c,          // type Ctrl-C
  sighup,          // send SIGHUP
  key,             // type a key
  fg,              // bring the job to the foreground
  kill_term,       // `kill %1`
  expect_stopped,  // the job stops, by the signal in `value`; the terminal is as before
  expect_prompt,   // the prompt shows for the `value`-th time; the terminal reads raw
  expect_running,  // nothing happens for a while
  expect_exit,     // the job exits with status 0
  expect_killed,   // the job ends by the signal in `value`
};

struct step {
  job_step what;
  int value = 0;
};

struct job_case {
  const char* name;
  bool background;
  std::vector<int> ignored;  // signals the job starts with ignored
  std::vector<step> steps;
};

void PrintTo(const job_case& c, std::ostream* os) { *os << c.name; }

const job_case kJobCases[] = {
    {"ctrl_z_then_fg_then_key",
     false,
     {},
     {{job_step::expect_prompt, 1}, {job_step::ctrl_z}, {job_step::expect_stopped, SIGTSTP},
      {job_step::fg}, {job_step::expect_prompt, 2}, {job_step::key}, {job_step::expect_exit}}},
    {"ctrl_z_then_kill",
     false,
     {},
     {{job_step::expect_prompt, 1}, {job_step::ctrl_z}, {job_step::expect_stopped, SIGTSTP},
      {job_step::kill_term}, {job_step::expect_killed, SIGTERM}}},
    {"background_pause_stops_then_kill",
     true,
     {},
     {{job_step::expect_stopped, SIGTTOU}, {job_step::kill_term},
      {job_step::expect_killed, SIGTERM}}},
    {"background_pause_stops_then_fg_then_key",
     true,
     {},
     {{job_step::expect_stopped, SIGTTOU}, {job_step::fg}, {job_step::expect_prompt, 1},
      {job_step::key}, {job_step::expect_exit}}},
    {"ignored_signals_stay_ignored",
     false,
     {SIGINT, SIGHUP},
     {{job_step::expect_prompt, 1}, {job_step::ctrl_c}, {job_step::sighup},
      {job_step::expect_running}, {job_step::key}, {job_step::expect_exit}}},
};

struct job_event {
  char kind;  // 's' stopped, 'x' exited, 'k' killed
  int value;
};

// The shell: runs in a process of its own, never returns.
[[noreturn]] void run_job_shell(int slave, const std::string& dir,
                                const std::vector<std::string>& args, const job_case& c,
                                int commands, int events) {
  if (login_tty(slave) != 0) _exit(126);
  signal(SIGTTOU, SIG_IGN);  // a shell gives the terminal away and takes it back
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (!c.background) tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    for (int s : c.ignored) signal(s, SIG_IGN);
    if (c.background) {
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, STDOUT_FILENO);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    exec_command(args);
  }
  setpgid(job, job);
  if (!c.background) tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(job, &status, WNOHANG | WUNTRACED);
    if (done == job) {
      job_event e{};
      if (WIFSTOPPED(status)) {
        e = {'s', WSTOPSIG(status)};
        tcsetpgrp(STDIN_FILENO, getpgrp());
      } else if (WIFEXITED(status)) {
        e = {'x', WEXITSTATUS(status)};
      } else {
        e = {'k', WTERMSIG(status)};
      }
      if (write(events, &e, sizeof e) != sizeof e) _exit(1);
      if (e.kind != 's') _exit(0);
    }
    struct pollfd p = {commands, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    char command;
    if (read(commands, &command, 1) != 1) {
      // The test is done with the job, whatever state it is in.
      kill(-job, SIGKILL);
      _exit(0);
    }
    if (command == 'f') {
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
    } else if (command == 't') {
      kill(-job, SIGTERM);
      kill(-job, SIGCONT);
    } else if (command == 'h') {
      kill(-job, SIGHUP);
    }
  }
}

class job_control_test : public in_temp_dir<job_case> {};

TEST_P(job_control_test, terminal_comes_back_and_the_run_ends) {
  const job_case& c = GetParam();
  if (windows) GTEST_SKIP() << "the Windows pause is the interpreter's, not ours";
  bool stops = std::any_of(c.steps.begin(), c.steps.end(),
                           [](const step& s) { return s.what == job_step::expect_stopped; });
  if (stops && !emulator.empty())
    GTEST_SKIP() << "valgrind takes stop signals for itself and never stops; the plain and "
                    "sanitizer runs have this case";
  make_fixture(dir_.path, kDictionary);
  make_fixture(dir_.path, kLetter);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  int commands[2], events[2];
  ASSERT_EQ(pipe(commands), 0);
  ASSERT_EQ(pipe(events), 0);
  const std::vector<std::string> args = program_command({"letter.txt"});
  pid_t shell = fork();
  if (shell == 0) {
    close(master);
    close(commands[1]);
    close(events[0]);
    run_job_shell(slave, dir_.path, args, c, commands[0], events[1]);
  }
  close(commands[0]);
  close(events[1]);

  const std::string prompt = "Press any key to continue . . .";
  std::string shown;
  auto next_event = [&](int milliseconds, job_event& e) {
    struct pollfd p = {events[0], POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0 && read(events[0], &e, sizeof e) == sizeof e;
  };
  auto prompts = [&] {
    std::size_t n = 0;
    for (std::size_t at = shown.find(prompt); at != std::string::npos;
         at = shown.find(prompt, at + 1))
      ++n;
    return n;
  };
  bool ended = false;
  for (std::size_t i = 0; i < c.steps.size() && !HasFatalFailure(); ++i) {
    const step& s = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    job_event e{};
    switch (s.what) {
      case job_step::ctrl_z: ASSERT_EQ(write(master, "\x1A", 1), 1); break;
      case job_step::ctrl_c: ASSERT_EQ(write(master, "\x03", 1), 1); break;
      case job_step::key: ASSERT_EQ(write(master, "x", 1), 1); break;
      case job_step::sighup: ASSERT_EQ(write(commands[1], "h", 1), 1); break;
      case job_step::fg: ASSERT_EQ(write(commands[1], "f", 1), 1); break;
      case job_step::kill_term: ASSERT_EQ(write(commands[1], "t", 1), 1); break;
      case job_step::expect_stopped: {
        ASSERT_TRUE(next_event(20000, e)) << "the job did not stop; the terminal showed: " << shown;
        ASSERT_EQ(e.kind, 's') << "the job ended instead of stopping";
        EXPECT_EQ(e.value, s.value) << "the signal that stopped the job";
        termios now{};
        ASSERT_EQ(tcgetattr(slave, &now), 0);
        EXPECT_TRUE(same_settings(before, now)) << "the terminal is not as it was";
        break;
      }
      case job_step::expect_prompt: {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (prompts() < static_cast<std::size_t>(s.value) &&
               std::chrono::steady_clock::now() < deadline)
          read_at_least(master, shown, shown.size() + 1, 50);
        ASSERT_EQ(prompts(), static_cast<std::size_t>(s.value)) << "the terminal showed: " << shown;
        termios now{};
        ASSERT_EQ(tcgetattr(slave, &now), 0);
        EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u) << "the key is read raw and unechoed";
        break;
      }
      case job_step::expect_running:
        ASSERT_FALSE(next_event(300, e)) << "the job stopped or ended: " << e.kind << e.value;
        break;
      case job_step::expect_exit:
        ASSERT_TRUE(next_event(20000, e)) << "the job did not end";
        EXPECT_EQ(e.kind, 'x') << "signal " << e.value;
        EXPECT_EQ(e.value, 0);
        ended = true;
        break;
      case job_step::expect_killed:
        ASSERT_TRUE(next_event(20000, e)) << "the job did not end";
        EXPECT_EQ(e.kind, 'k') << "it stopped or exited instead: " << e.kind << e.value;
        EXPECT_EQ(e.value, s.value);
        ended = true;
        break;
    }
  }
  termios after{};
  tcgetattr(slave, &after);
  close(commands[1]);
  int status = 0;
  EXPECT_TRUE(wait_for_exit(shell, status, 20)) << "the test's shell did not end";
  EXPECT_TRUE(ended) << "the job did not end by itself";
  close(events[0]);
  close(master);
  close(slave);
  EXPECT_TRUE(same_settings(before, after)) << "the terminal's settings changed";
}

INSTANTIATE_TEST_SUITE_P(cases, job_control_test, testing::ValuesIn(kJobCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2 && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "usage: %s PROGRAM [gtest flags]\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--emulator=", 0) == 0) {
      std::istringstream words(arg.substr(11));
      for (std::string word; words >> word;) emulator.push_back(word);
    }
    else if (arg == "--windows")
      windows = true;
    else if (arg == "--checked")
      checked = true;
    else if (arg.rfind("--pause-prompt=", 0) == 0)
      pause_prompt = arg.substr(15);
    else if (arg.rfind("--env=", 0) == 0 && arg.find('=', 6) != std::string::npos)
      setenv(arg.substr(6, arg.find('=', 6) - 6).c_str(), arg.substr(arg.find('=', 6) + 1).c_str(), 1);
    else
      program_path = std::filesystem::absolute(arg).string();
  }
  return RUN_ALL_TESTS();
}
