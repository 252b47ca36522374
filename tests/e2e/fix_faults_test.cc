// spellcheck-fix when writing back fails: a write, an fsync, a rename, a
// close or the backup's link failing at each of its calls (a preloaded
// shim), a full disk (a small tmpfs), SIGKILL at many points of a long
// write; after each, the original or the corrected text whole, never a mix,
// and no temporary file left but after SIGKILL. And the order of the calls
// that put the new text in place; and memory with a 300 MB line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/fix_letter.h"
#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"

namespace {

const std::string& kLetter = kFixLetter;
const std::string& kCorrected = kFixCorrected;
const std::string& kWords = kFixWords;
const std::string kFixes = "letter.txt:3:24:Octobr,: october\nletter.txt:3:41:aples: apples\n"
                           "letter.txt:4:27:umbrela.: umbrella\n";

std::string shim_path() {
  return std::filesystem::path(test_program_path).parent_path() / "libspellcheck_fault_shim.so";
}

int exit_status(const run_result& r) {
  return WIFEXITED(r.wait_status) ? WEXITSTATUS(r.wait_status) : 1000 + r.wait_status;
}

// The names in `dir` other than the harness's and the case's own.
std::vector<std::string> strays_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr" && name != "letter.txt" &&
        name != "Dictionary.txt" && name != "fixes" && name != "letter.txt.bak" &&
        name != "log" && name != "doc.txt")
      names.push_back(name);
  }
  return names;
}

// The environment of one run, put back however the test ends.
class environment_for_run {
 public:
  explicit environment_for_run(const std::vector<std::pair<std::string, std::string>>& values)
      : values_(values) {
    for (const auto& [name, value] : values_) setenv(name.c_str(), value.c_str(), 1);
  }
  ~environment_for_run() {
    for (const auto& [name, value] : values_) unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

// The shim's cases run the program natively, as it is built.
bool shim_applies() { return !windows && emulator.empty() && !checked && !fix_program_path.empty(); }

class fix_faults : public temp_dir_test {
 protected:
  void SetUp() override {
    if (!shim_applies()) GTEST_SKIP() << "the shim preloads into the native program only";
    if (!std::filesystem::exists(shim_path())) GTEST_SKIP() << "no fault shim built";
    temp_dir_test::SetUp();
    write_file(path("Dictionary.txt"), kWords);
    write_file(path("letter.txt"), kLetter);
    write_file(path("fixes"), kFixes);
  }
  std::string path(const std::string& name) const { return dir_.path + "/" + name; }
  run_result run_with(const std::string& fault, int error, bool backup) {
    environment_for_run environment({{"LD_PRELOAD", shim_path()},
                                     {"SPELLCHECK_FAULT", fault},
                                     {"SPELLCHECK_FAULT_ERRNO", std::to_string(error)},
                                     {"SPELLCHECK_FAULT_LOG", path("log")}});
    std::vector<std::string> arguments = {"--apply=fixes"};
    if (backup) arguments.insert(arguments.begin(), "-b");
    return run_program(dir_.path, {.name = "fault", .arguments = arguments}, fix_program_path);
  }
};

struct first_fault_case {
  const char* name;
  const char* fault;
  int error;
  bool backup;
  std::string message;
  bool corrected;  // the fault comes after the rename
};
void PrintTo(const first_fault_case& c, std::ostream* os) { *os << c.name; }

const first_fault_case kFirstFaults[] = {
    {"first_write_disk_full", "write:1", ENOSPC, false,
     "spellcheck-fix: letter.txt: cannot write the new text: No space left on device\n", false},
    {"fourth_write", "write:4", EIO, false,
     "spellcheck-fix: letter.txt: cannot write the new text: Input/output error\n", false},
    {"fsync_of_the_new_text", "fsync:1", EIO, false,
     "spellcheck-fix: letter.txt: cannot write the new text: Input/output error\n", false},
    {"close_of_the_new_text", "close:1", ENOSPC, false,
     "spellcheck-fix: letter.txt: cannot write the new text: No space left on device\n", false},
    {"rename", "rename:1", EACCES, false,
     "spellcheck-fix: letter.txt: cannot write the new text: Permission denied\n", false},
    {"link_of_the_backup", "link:1", EPERM, true,
     "spellcheck-fix: letter.txt: cannot write the new text: Operation not permitted\n", false},
    {"fsync_of_the_directory", "fsync:2", EIO, false,
     "spellcheck-fix: letter.txt: corrected, but its directory could not be flushed: "
     "Input/output error\n",
     true},
};

class fix_first_faults : public fix_faults,
                         public testing::WithParamInterface<first_fault_case> {};

TEST_P(fix_first_faults, original_or_new_text_whole_and_said) {
  const first_fault_case& c = GetParam();
  const run_result r = run_with(c.fault, c.error, c.backup);
  EXPECT_EQ(exit_status(r), 1);
  EXPECT_EQ(r.err, c.message);
  EXPECT_EQ(read_all(path("letter.txt")), c.corrected ? kCorrected : kLetter);
  EXPECT_EQ(strays_in(dir_.path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(cases, fix_first_faults, testing::ValuesIn(kFirstFaults),
                         [](const testing::TestParamInfo<first_fault_case>& info) {
                           return std::string(info.param.name);
                         });

// Every call of each kind failing in turn, as many as a run makes: each
// run leaves the original or the corrected text, and no temporary file.
TEST_F(fix_faults, every_call_in_turn) {
  for (const char* call : {"write", "fsync", "rename", "close", "link"}) {
    for (int n = 1; n <= 12; ++n) {
      const std::string fault = std::string(call) + ":" + std::to_string(n);
      SCOPED_TRACE(fault);
      write_file(path("letter.txt"), kLetter);
      std::filesystem::remove(path("letter.txt.bak"));
      const run_result r = run_with(fault, EIO, true);
      const std::string now = read_all(path("letter.txt"));
      EXPECT_TRUE(now == kLetter || now == kCorrected) << now;
      if (exit_status(r) == 0) {
        EXPECT_EQ(now, kCorrected);
        EXPECT_EQ(r.err, "");
      } else {
        EXPECT_EQ(exit_status(r), 1);
        EXPECT_EQ(r.err.rfind("spellcheck-fix: letter.txt: ", 0), 0u) << r.err;
      }
      EXPECT_EQ(strays_in(dir_.path), std::vector<std::string>{});
    }
  }
}

// The new text is on the disk before it takes the original's name; the
// original is never removed, only replaced by the rename; the backup is a
// second name of the original made before the rename.
TEST_F(fix_faults, flush_then_rename_then_directory) {
  for (bool backup : {false, true}) {
    SCOPED_TRACE(backup ? "-b" : "");
    write_file(path("letter.txt"), kLetter);
    std::filesystem::remove(path("log"));
    const run_result r = run_with("none:0", 0, backup);
    EXPECT_EQ(exit_status(r), 0) << r.err;
    EXPECT_EQ(read_all(path("letter.txt")), kCorrected);
    EXPECT_EQ(read_all(path("log")),
              backup ? "fsync -\nunlink letter.txt.bak\nlink letter.txt.bak\nrename letter.txt\n"
                       "fsync -\n"
                     : "fsync -\nrename letter.txt\nfsync -\n");
  }
}

// A disk that is full: a tmpfs of a few pages, filled.
TEST_F(fix_faults, full_disk) {
  const std::string mounted = path("small");
  std::filesystem::create_directory(mounted);
  if (geteuid() != 0 || mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): needs root";
  struct unmount {
    std::string at;
    ~unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount_after{mounted};
  // Only the letter on the small disk: the run's own files stay outside.
  write_file(mounted + "/letter.txt", kLetter);
  std::string fixes;
  for (std::size_t at = 0; at < kFixes.size(); at = kFixes.find('\n', at) + 1)
    fixes += "small/" + kFixes.substr(at, kFixes.find('\n', at) + 1 - at);
  write_file(path("fixes"), fixes);
  {
    std::ofstream filler(mounted + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size()).flush();
  }
  const run_result r =
      run_program(dir_.path, {.name = "full", .arguments = {"--apply=fixes"}}, fix_program_path);
  EXPECT_EQ(exit_status(r), 1);
  EXPECT_EQ(r.err, "spellcheck-fix: small/letter.txt: cannot write the new text: No space left "
                   "on device\n");
  EXPECT_EQ(read_all(mounted + "/letter.txt"), kLetter);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mounted))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"filler", "letter.txt"}));
}

// A signal at many points while a long document is written: the original
// or the corrected text, whole. SIGTERM, SIGINT and SIGHUP end the run as
// they would, after the temporary file is removed; only after SIGKILL may
// a temporary file of the documented name be left.
struct signal_case {
  const char* name;
  int signal_number;
};
void PrintTo(const signal_case& c, std::ostream* os) { *os << c.name; }
const signal_case kSignalCases[] = {
    {"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};

class fix_signalled : public fix_faults, public testing::WithParamInterface<signal_case> {};

TEST_P(fix_signalled, while_writing) {
  const signal_case& c = GetParam();
  std::string document = "Octobr\n";
  for (int i = 0; i < 400000; ++i) document += "the hope you are ready to visit him\n";
  document += "aples\n";
  std::string corrected = "October" + document.substr(6, document.size() - 6 - 6) + "apples\n";
  write_file(path("fixes"), "doc.txt:1:1:Octobr: october\ndoc.txt:400002:1:aples: apples\n");
  std::mt19937 random(7);
  // How long a whole run takes here, to spread the signals over it.
  write_file(path("doc.txt"), document);
  const auto start = std::chrono::steady_clock::now();
  run_result whole =
      run_program(dir_.path, {.name = "whole", .arguments = {"--apply=fixes"}}, fix_program_path);
  ASSERT_EQ(exit_status(whole), 0) << whole.err;
  ASSERT_TRUE(read_all(path("doc.txt")) == corrected);
  const long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  int originals = 0, corrections = 0;
  for (int point = 0; point < 12; ++point) {
    write_file(path("doc.txt"), document);
    child_process run(start_command(dir_.path, fix_command({"--apply=fixes"}), -1, -1, -1));
    usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(micros + 1)));
    kill(run.pid(), c.signal_number);
    ASSERT_TRUE(run.wait(30));
    const std::string now = read_all(path("doc.txt"));
    const bool original = now == document, fixed = now == corrected;
    EXPECT_TRUE(original || fixed) << "a mix of " << now.size() << " bytes";
    originals += original;
    corrections += fixed;
    // Ended by the signal, or done before it came.
    EXPECT_TRUE((WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == c.signal_number) ||
                (WIFEXITED(run.status()) && WEXITSTATUS(run.status()) == 0 && fixed));
    for (const std::string& stray : strays_in(dir_.path)) {
      if (c.signal_number == SIGKILL)
        EXPECT_EQ(stray.rfind(".doc.txt.spellcheck-fix-", 0), 0u) << stray;
      else
        ADD_FAILURE() << "left behind: " << stray;
      std::filesystem::remove(path(stray));
    }
  }
  std::printf("%s at 12 points: %d left the original, %d the corrected text\n", c.name,
              originals, corrections);
}

INSTANTIATE_TEST_SUITE_P(cases, fix_signalled, testing::ValuesIn(kSignalCases),
                         [](const testing::TestParamInfo<signal_case>& info) {
                           return std::string(info.param.name);
                         });

// A 300 MB line and a 300 MB token, under a 64 MiB address-space limit:
// the document streams through a fixed window.
struct memory_case {
  const char* name;
  std::string piece;  // repeated to 300 MiB, between "aples " and " umbrela\n"
};
void PrintTo(const memory_case& c, std::ostream* os) { *os << c.name; }
const memory_case kMemoryCases[] = {{"line_of_words", "x "}, {"one_token", "q"}};

class fix_memory_bound : public in_temp_dir<memory_case> {};

TEST_P(fix_memory_bound, three_hundred_megabytes_in_64_mib) {
  if (fix_program_path.empty() || windows || checked)
    GTEST_SKIP() << "native, unchecked runs only (an address-space limit, 600 MB of files)";
  const memory_case& c = GetParam();
  const std::uint64_t size = std::uint64_t{300} << 20;
  make_fixture(dir_.path, repeated("doc.txt", c.piece, size, "aples ", " umbrela\n"));
  write_file(dir_.path + "/Dictionary.txt", "x\napples\numbrella\n");
  const std::uint64_t column = 6 + size + 2;
  write_file(dir_.path + "/fixes", "doc.txt:1:1:aples: apples\ndoc.txt:1:" +
                                       std::to_string(column) + ":umbrela: umbrella\n");
  const run_result r = run_program(dir_.path,
                                   {.name = c.name,
                                    .arguments = {"--apply=fixes"},
                                    .address_space_limit = rlim_t{64} << 20},
                                   fix_program_path);
  EXPECT_EQ(exit_status(r), 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::ifstream result(dir_.path + "/doc.txt", std::ios::binary);
  std::string head(7, '\0'), tail(10, '\0');
  result.read(&head[0], 7);
  result.seekg(-10, std::ios::end);
  result.read(&tail[0], 10);
  EXPECT_EQ(head, "apples ");
  EXPECT_EQ(tail, " umbrella\n");
  EXPECT_EQ(std::filesystem::file_size(dir_.path + "/doc.txt"), 7 + size + 10);
}

INSTANTIATE_TEST_SUITE_P(cases, fix_memory_bound, testing::ValuesIn(kMemoryCases),
                         [](const testing::TestParamInfo<memory_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
