// Whole sessions of spellcheck-fix on a pseudo-terminal, keys typed one at
// a time as a person types them: what the terminal showed, every file of
// the directory afterwards (the corrected ones, the word lists, nothing
// left behind), the exit status, and every field of the terminal's
// settings compared with what they were before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

std::string fix_path() { return fix_program_path; }

// The session is the POSIX terminal's here; Wine's console is not driven.
bool fix_here() { return !fix_program_path.empty() && !windows && emulator.empty(); }

std::string example(const std::string& name) {
  return read_all(SPELLCHECK_EXAMPLE_DIR "/"s + name);
}

const std::string kOn = "\x1b[7m", kOff = "\x1b[27m";
const std::string kKeys1 = "[1] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [q]uit, e[x]it? ";
const std::string kKeys1Undo =
    "[1] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [u]ndo, [q]uit, e[x]it? ";

// The letter's three stops as they show, each the first correction taken.
const std::string kOctobr = "letter.txt:7:\nI hope to visit you in " + kOn + "Octobr" + kOff +
                            ", when the aples are ready. Please give my\n  1 October\n";
const std::string kAples = "\nletter.txt:7:\nI hope to visit you in October, when the " + kOn +
                           "aples" + kOff + " are ready. Please give my\n  1 apples\n";
const std::string kUmbrela = "\nletter.txt:8:\nregards to your brother and tell him I still "
                             "have his " + kOn + "umbrela" + kOff + ".\n  1 umbrella\n";

std::string letter_with(const std::string& october, const std::string& apples,
                        const std::string& umbrella) {
  std::string text = example("letter.txt");
  for (auto [from, to] : {std::pair{"Octobr,"s, october + ","}, {"aples"s, apples},
                          {"umbrela."s, umbrella + "."}}) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

struct session_case {
  const char* name;
  std::vector<fixture> files;              // beside the example's Dictionary.txt
  std::vector<std::string> arguments;
  std::vector<std::string> keys;           // each typed once the last is taken
  std::map<std::string, std::string> changed;  // files whose content must differ from before
  std::string screen = "";                 // all the terminal shows, when given ("\n" for CR LF)
  int status = 0;
  int signal_number = 0;                   // it ends by this signal (typed or sent after the keys)
  bool untouched = false;                  // no file is written at all: same inode, same time
  bool hang_up = false;                    // the terminal's far end closes after the keys
};

void PrintTo(const session_case& c, std::ostream* os) { *os << c.name; }

const fixture kLetterFile = file("letter.txt", "");  // the example's, filled in at the run

const session_case kSessionCases[] = {
    {"letter_three_ones", {kLetterFile}, {"letter.txt"}, {"1", "1", "1"},
     {{"letter.txt", letter_with("October", "apples", "umbrella")}},
     kOctobr + kKeys1 + "October\n" + kAples + kKeys1Undo + "apples\n" + kUmbrela + kKeys1Undo +
         "umbrella\n"},
    {"backup_kept", {kLetterFile}, {"-b", "letter.txt"}, {"1", "1", "1"},
     {{"letter.txt", letter_with("October", "apples", "umbrella")},
      {"letter.txt.bak", example("letter.txt")}}},
    {"replacement_typed", {kLetterFile}, {"letter.txt"},
     {"r", "O", "k", "t", "o", "v", "\x7f", "b", "e", "r", "\r", "q"},
     {{"letter.txt", letter_with("Oktober", "aples", "umbrela")}}},
    {"case_shapes_kept", {file("caps.txt", "OCTOBR Octobr octobr APLES\n")}, {"caps.txt"},
     {"1", "1", "1", "1"}, {{"caps.txt", "OCTOBER October october APPLES\n"}}},
    {"punctuation_kept", {file("p.txt", "(Octobr)... \"aples\"!\n--umbrela--\n")}, {"p.txt"},
     {"1", "1", "1"}, {{"p.txt", "(October)... \"apples\"!\n--umbrella--\n"}}},
    {"undo_then_leave", {kLetterFile}, {"letter.txt"}, {"1", "u", " ", "1", "1"},
     {{"letter.txt", letter_with("Octobr", "apples", "umbrella")}}},
    {"leave_one_occurrence", {file("a.txt", "aples and aples\n")}, {"a.txt"}, {" ", "1"},
     {{"a.txt", "aples and apples\n"}}},
    {"ignore_every_occurrence", {file("a.txt", "aples and aples\n")}, {"a.txt"}, {"i"}, {}, "",
     0, 0, true},
    {"quit_writes_what_was_done", {kLetterFile}, {"letter.txt"}, {"1", "q"},
     {{"letter.txt", letter_with("October", "aples", "umbrela")}}},
    {"x_asks_and_writes_nothing", {kLetterFile}, {"letter.txt"}, {"1", "x", "n", "x", "y"}, {},
     kOctobr + kKeys1 + "October\n" + kAples + kKeys1Undo +
         "\nLose the changes made so far? (y/n) \r\x1b[K" + kKeys1Undo +
         "\nLose the changes made so far? (y/n) y\n",
     1, 0, true},
    {"x_with_nothing_to_lose", {kLetterFile}, {"letter.txt"}, {"x"}, {},
     kOctobr + kKeys1 + "exit\n", 1, 0, true},
    {"nothing_missing_nothing_written", {file("fine.txt", "Dear Margaret, thank you.\n")},
     {"fine.txt"}, {}, {}, "", 0, 0, true},
    {"each_file_in_turn", {file("a.txt", "aples\n"), file("b.txt", "umbrela\n")},
     {"a.txt", "b.txt"}, {"1", "1"}, {{"a.txt", "apples\n"}, {"b.txt", "umbrella\n"}}},
    {"quit_leaves_the_next_file", {file("a.txt", "aples\n"), file("b.txt", "umbrela\n")},
     {"a.txt", "b.txt"}, {"1", "q"}, {{"a.txt", "apples\n"}}},
    // The personal list: -p names it (created here); without -p and -d it is
    // ./Dictionary.txt; with -d alone there is none, and `a` says so.
    {"add_to_the_personal_list", {kLetterFile}, {"-p", "mine.txt", "letter.txt"}, {"a", "q"},
     {{"mine.txt", "octobr\n"}}},
    {"add_to_dictionary_txt", {kLetterFile}, {"letter.txt"}, {"a", "q"},
     {{"Dictionary.txt", example("Dictionary.txt") + "octobr\n"}}},
    {"add_without_a_personal_list", {kLetterFile}, {"-d", "Dictionary.txt", "letter.txt"},
     {"a", "q"}, {},
     kOctobr + kKeys1 + "add\nno personal list is named\n\n" + kOctobr + kKeys1 + "quit\n", 0, 0,
     true},
    // Ctrl-C, SIGTERM, SIGHUP: nothing written, nothing left behind; the run
    // ends by the signal.
    {"ctrl_c_writes_nothing", {kLetterFile}, {"letter.txt"}, {"1", "\x03"}, {},
     kOctobr + kKeys1 + "October\n" + kAples + kKeys1Undo + "\n", 0, SIGINT, true},
    {"sigterm_writes_nothing", {kLetterFile}, {"letter.txt"}, {"1"}, {}, "", 0, SIGTERM, true},
    {"sighup_writes_nothing", {kLetterFile}, {"letter.txt"}, {"1"}, {}, "", 0, SIGHUP, true},
    // The kernel hangs the terminal up and sends SIGHUP.
    {"terminal_closed_writes_nothing", {kLetterFile}, {"letter.txt"}, {"1"}, {}, "", 0, SIGHUP,
     true, true},
};

// spellcheck-fix (through the emulator, if any) on `terminal`, leading its
// session.
pid_t start_with_fix_on_terminal(const std::string& dir, const std::vector<std::string>& arguments,
                                 const pseudo_terminal& terminal) {
  return start_command_on_terminal(dir, fix_command(arguments), terminal);
}

class fix_session_test : public in_temp_dir<session_case> {};

TEST_P(fix_session_test, whole_session) {
  const session_case& c = GetParam();
  make_fixture(dir_.path, file("Dictionary.txt", example("Dictionary.txt")));
  for (const fixture& f : c.files)
    make_fixture(dir_.path, f.name == "letter.txt" ? file("letter.txt", example("letter.txt")) : f);
  // Every file as it was, with its inode and time.
  std::map<std::string, std::string> before_files;
  std::map<std::string, struct stat> before_stats;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path)) {
    const std::string name = entry.path().filename().string();
    before_files[name] = read_all(entry.path().string());
    stat(entry.path().c_str(), &before_stats[name]);
  }
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(terminal.master, TIOCSWINSZ, &size), 0);
  const termios before = terminal.settings();
  std::vector<std::string> command = {fix_path()};
  command.insert(command.end(), c.arguments.begin(), c.arguments.end());
  child_process run(start_command_on_terminal(dir_.path, command, terminal));

  std::string shown;
  auto at_a_stop = [&] {
    return wait_until([&] {
      read_at_least(terminal.master, shown, shown.size() + 1, 5);
      return has_ended(run.pid()) || (waiting_for_input(run.pid()) && shown.find("? ") != std::string::npos);
    }, 20);
  };
  if (!c.keys.empty()) {
    ASSERT_TRUE(at_a_stop()) << "no stop; the terminal showed: " << shown;
    EXPECT_EQ(settings_difference(key_mode_of(before), terminal.settings()), "")
        << "the key is not read raw and unechoed";
  }
  for (const std::string& key : c.keys) {
    if (key == "\x03") {  // the terminal's, never read
      ASSERT_EQ(write(terminal.master, key.data(), 1), 1);
      continue;
    }
    const std::uint64_t taken = bytes_read(run.pid());
    ASSERT_EQ(write(terminal.master, key.data(), key.size()), static_cast<ssize_t>(key.size()));
    EXPECT_TRUE(wait_until([&] {
      read_at_least(terminal.master, shown, shown.size() + 1, 5);
      return has_ended(run.pid()) ||
             (bytes_read(run.pid()) >= taken + key.size() && waiting_for_input(run.pid()));
    }, 20)) << "the key " << key << " was not taken; the terminal showed: " << shown;
  }
  if (c.hang_up) {
    close(terminal.master);
    terminal.master = -1;
  } else if (c.signal_number != 0 && c.keys.back() != "\x03") {
    kill(run.pid(), c.signal_number);
  }
  const bool ended = run.wait(20);
  if (terminal.master >= 0) read_at_least(terminal.master, shown, std::string::npos, 200);

  ASSERT_TRUE(ended) << "the session did not end; the terminal showed: " << shown;
  if (c.signal_number == 0) {
    ASSERT_TRUE(WIFEXITED(run.status())) << "signal " << WTERMSIG(run.status());
    EXPECT_EQ(WEXITSTATUS(run.status()), c.status) << "the terminal showed: " << shown;
  } else {
    ASSERT_TRUE(WIFSIGNALED(run.status())) << "exit status " << WEXITSTATUS(run.status());
    EXPECT_EQ(WTERMSIG(run.status()), c.signal_number);
  }
  if (!c.screen.empty() || c.keys.empty()) {
    EXPECT_EQ(shown, on_terminal(c.screen));
  }
  // A hung-up terminal's settings can no longer be read.
  if (!c.hang_up) {
    EXPECT_EQ(settings_difference(before, terminal.settings()), "")
        << "the terminal's settings changed";
  }
  // Each file as the case says, or as it was; nothing else in the directory.
  std::map<std::string, std::string> expected = before_files;
  for (const auto& [name, content] : c.changed) expected[name] = content;
  std::map<std::string, std::string> after_files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path))
    after_files[entry.path().filename().string()] = read_all(entry.path().string());
  EXPECT_EQ(after_files, expected);
  if (c.untouched) {
    for (const auto& [name, st] : before_stats) {
      struct stat now {};
      ASSERT_EQ(stat((dir_.path + "/" + name).c_str(), &now), 0) << name;
      EXPECT_EQ(now.st_ino, st.st_ino) << name << " was written";
      EXPECT_EQ(now.st_mtim.tv_sec, st.st_mtim.tv_sec) << name << " was written";
      EXPECT_EQ(now.st_mtim.tv_nsec, st.st_mtim.tv_nsec) << name << " was written";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(cases, fix_session_test,
                         testing::ValuesIn(cases_where(kSessionCases,
                                                       [](const session_case&) {
                                                         return fix_here();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_session_test);

// A word added is found by the next run: it no longer stops there.
class fix_added_word_test : public in_temp_dir<only_where> {};

TEST_P(fix_added_word_test, next_run_passes_it) {
  make_fixture(dir_.path, file("Dictionary.txt", example("Dictionary.txt")));
  make_fixture(dir_.path, file("letter.txt", example("letter.txt")));
  for (const char* keys : {"a", "q"}) {
    pseudo_terminal terminal;
    ASSERT_TRUE(terminal.ok());
    const termios before = terminal.settings();
    child_process run(
        start_command_on_terminal(dir_.path, {fix_path(), "-p", "mine.txt", "letter.txt"}, terminal));
    std::string shown;
    ASSERT_TRUE(read_until(terminal.master, shown, "? ", 20)) << shown;
    // The first run stops at Octobr, and the second, once it is added, at aples.
    EXPECT_NE(shown.find(kOn + (keys == "a"s ? "Octobr" : "aples") + kOff), std::string::npos)
        << shown;
    EXPECT_TRUE(wait_until([&] { return waiting_for_input(run.pid()); }, 20));
    ASSERT_EQ(write(terminal.master, keys, 1), 1);
    if (keys == "a"s) {
      ASSERT_TRUE(read_until(terminal.master, shown, "aples", 20)) << shown;
      EXPECT_TRUE(wait_until([&] { return waiting_for_input(run.pid()); }, 20));
      ASSERT_EQ(write(terminal.master, "q", 1), 1);
    }
    ASSERT_TRUE(run.wait(20));
    ASSERT_TRUE(WIFEXITED(run.status()));
    EXPECT_EQ(WEXITSTATUS(run.status()), 0);
    EXPECT_EQ(settings_difference(before, terminal.settings()), "");
  }
  EXPECT_EQ(read_all(dir_.path + "/mine.txt"), "octobr\n");
  EXPECT_EQ(read_all(dir_.path + "/letter.txt"), example("letter.txt"));
}

INSTANTIATE_TEST_SUITE_P(, fix_added_word_test, testing::ValuesIn(instance_where(fix_here(), "posix")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_added_word_test);

// The Windows session on Wine's console, which Wine gives a program on a
// terminal: the keys through ReadConsoleInputW, Ctrl-C among them. Wine
// draws the screen its own way, so what shows is not compared, only that
// each stop showed before its key, and what the run did to the files.
struct wine_case {
  const char* name;
  std::vector<std::string> keys;  // one per stop, each typed once its stop shows
  std::string letter;             // letter.txt afterwards
  int status;
};
void PrintTo(const wine_case& c, std::ostream* os) { *os << c.name; }

const wine_case kWineCases[] = {
    {"letter_three_ones", {"1", "1", "1"}, letter_with("October", "apples", "umbrella"), 0},
    {"ctrl_c_writes_nothing", {"1", "\x03"}, example("letter.txt"), 1},
    {"replacement_typed_then_q", {"rOkx\x7ftober\r", "q"}, letter_with("Oktober", "aples", "umbrela"), 0},
};

class fix_wine_console_test : public in_temp_dir<wine_case> {};

TEST_P(fix_wine_console_test, session_on_wines_console) {
  const wine_case& c = GetParam();
  make_fixture(dir_.path, file("Dictionary.txt", example("Dictionary.txt")));
  make_fixture(dir_.path, file("letter.txt", example("letter.txt")));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 100;
  ASSERT_EQ(ioctl(terminal.master, TIOCSWINSZ, &size), 0);
  child_process run(start_with_fix_on_terminal(dir_.path, {"letter.txt"}, terminal));
  std::string shown;
  const std::string key_line_end = "e[x]it?";
  std::size_t stops = 0;
  for (const std::string& key : c.keys) {
    ++stops;
    EXPECT_TRUE(wait_until([&] {
      read_at_least(terminal.master, shown, shown.size() + 1, 20);
      std::size_t n = 0;
      for (std::size_t at = shown.find(key_line_end); at != std::string::npos;
           at = shown.find(key_line_end, at + 1))
        ++n;
      return n >= stops;
    }, 60)) << "stop " << stops << " did not show; the terminal showed: " << shown;
    ASSERT_EQ(write(terminal.master, key.data(), key.size()), static_cast<ssize_t>(key.size()));
  }
  const bool ended = wait_until([&] {
    read_at_least(terminal.master, shown, shown.size() + 1, 20);
    return has_ended(run.pid());
  }, 60);
  ASSERT_TRUE(ended && run.wait(20)) << "the session did not end; the terminal showed: " << shown;
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), c.status) << shown;
  EXPECT_EQ(read_all(dir_.path + "/letter.txt"), c.letter);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Dictionary.txt", "letter.txt"}));
}

INSTANTIATE_TEST_SUITE_P(cases, fix_wine_console_test,
                         testing::ValuesIn(cases_where(kWineCases,
                                                       [](const wine_case&) {
                                                         return windows && !emulator.empty() &&
                                                                !fix_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_wine_console_test);

}  // namespace
