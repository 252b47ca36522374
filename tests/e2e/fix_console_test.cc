// spellcheck-fix's console session on a real pseudo-terminal, through a
// stand-in for the engine (tests/fix_console_driver.cc, built beside the
// programs): the stops a case gives are asked, the keys typed one at a
// time, and what the terminal showed, the answers and the way the run ended
// are compared exactly; then every field of the terminal's settings with
// what they were before. Job control (Ctrl-Z, fg, a start in the
// background) is typed into a real `bash -i`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

std::string driver_path() {
  return (std::filesystem::path(program_path).parent_path() / "fix_console_driver").string();
}

// The driver is a native program of the tests' own; the Windows session has
// no POSIX terminal to drive.
bool driver_here() {
  return !windows && emulator.empty() && access(driver_path().c_str(), X_OK) == 0;
}

struct stop_spec {
  std::string file = "letter.txt";
  int line = 7;
  std::string before = "I will be back in ";
  std::string token = "Octobr,";
  std::string word = "Octobr";
  std::string after = " to pick the aples.";
  std::vector<std::string> corrections = {"October", "Octopus", "Octobers"};
  bool can_undo = false;
  bool unsaved = false;
};

// A field of the driver's stops file.
std::string field(const std::string& bytes) {
  std::string out;
  static const char digits[] = "0123456789ABCDEF";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t' || c == '\n' || c == ',')
      out += "\\x"s + digits[b >> 4] + digits[b & 15];
    else
      out += c;
  }
  return out;
}

// Built by appending: GCC 12's -Wrestrict misreads a long chain of + on
// temporaries here in a Release build (a false alarm that -Werror makes
// fatal).
std::string stop_line(const stop_spec& s) {
  std::string corrections;
  for (const std::string& c : s.corrections) {
    if (!corrections.empty()) corrections += ',';
    corrections += field(c);
  }
  std::string line;
  for (const std::string& part : {field(s.file), std::to_string(s.line), field(s.before),
                                  field(s.token), field(s.word), field(s.after), corrections,
                                  std::string(s.can_undo ? "1" : "0")}) {
    line += part;
    line += '\t';
  }
  line += s.unsaved ? "1\n" : "0\n";
  return line;
}

const std::string kOn = "\x1b[7m", kOff = "\x1b[27m";
// The usual stop as it shows, up to its key line.
const std::string kStopShown = "letter.txt:7:\nI will be back in " + kOn + "Octobr" + kOff +
                               ", to pick the aples.\n  1 October  2 Octopus  3 Octobers\n";
const std::string kKeyLine = "[1-3] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [q]uit, e[x]it? ";
const std::string kStop = kStopShown + kKeyLine;
const std::string kQuestion = "\nLose the changes made so far? (y/n) ";
const std::string kClear = "\r\x1b[K";
// The replacement's line as each key redraws it.
std::string edited(const std::string& text) { return kClear + "Replace with: " + text; }

struct console_case {
  const char* name;
  std::vector<stop_spec> stops;
  std::vector<std::string> keys;  // each written once the session waits again
  std::string answers;            // the driver's file, "closed" left out
  std::string screen;             // everything the terminal shows, "\n" for its CR LF
  int signal_number = 0;          // the run ends by this signal (sent from outside when no key ends it)
  std::vector<std::string> tells = {};  // told before the first stop
  bool hang_up = false;           // the terminal's far end closes at the first stop
};

void PrintTo(const console_case& c, std::ostream* os) { *os << c.name; }

stop_spec with_undo() {
  stop_spec s;
  s.can_undo = true;
  return s;
}
stop_spec unsaved() {
  stop_spec s;
  s.unsaved = true;
  return s;
}
stop_spec with_corrections(std::vector<std::string> corrections) {
  stop_spec s;
  s.corrections = std::move(corrections);
  return s;
}
stop_spec with_line(std::string before, std::string after) {
  stop_spec s;
  s.before = std::move(before);
  s.after = std::move(after);
  return s;
}

stop_spec with_token(std::string word) {
  stop_spec s;
  s.token = "(" + word + ")";
  s.word = word;
  return s;
}

const std::vector<std::string> kTen = {"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"};
const std::string kDocumentControls = "\x1b]0;owned\x07 \x1b[2J x\xC2\x9B" "2J \xFF\xC3 \t|\x7F ";

const console_case kConsoleCases[] = {
    {"first_correction", {{}}, {"1"}, "use_correction 0\n", kStop + "October\n"},
    {"third_correction", {{}}, {"3"}, "use_correction 2\n", kStop + "Octobers\n"},
    {"digit_past_the_corrections_rings", {{}}, {"4", "0", "2"}, "use_correction 1\n",
     kStop + "\a\aOctopus\n"},
    {"tenth_correction_is_0", {with_corrections(kTen)}, {"0"}, "use_correction 9\n",
     "letter.txt:7:\nI will be back in " + kOn + "Octobr" + kOff +
         ", to pick the aples.\n  1 o0  2 o1  3 o2  4 o3  5 o4  6 o5  7 o6  8 o7  9 o8  0 o9\n"
         "[1-9,0] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [q]uit, e[x]it? o9\n"},
    {"no_corrections", {with_corrections({})}, {"1", " "}, "leave\n",
     "letter.txt:7:\nI will be back in " + kOn + "Octobr" + kOff +
         ", to pick the aples.\n  (no corrections)\n"
         "[r]eplace, [space] leave, [i]gnore, [a]dd, [q]uit, e[x]it? \aleave\n"},
    {"space_leaves", {{}}, {" "}, "leave\n", kStop + "leave\n"},
    {"i_ignores_all", {{}}, {"i"}, "ignore_all\n", kStop + "ignore\n"},
    {"a_adds", {{}}, {"a"}, "add\n", kStop + "add\n"},
    {"q_quits", {{}}, {"q"}, "quit\n", kStop + "quit\n"},
    {"u_undoes", {with_undo()}, {"u"}, "undo\n",
     kStopShown + "[1-3] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [u]ndo, [q]uit, e[x]it? undo\n"},
    {"u_without_a_choice_rings", {{}}, {"u", " "}, "leave\n", kStop + "\aleave\n"},
    {"unknown_keys_ring", {{}}, {"z", "Q", "\x1b[A", "\x1bOP", "\r", "q"}, "quit\n",
     kStop + "\a\a\aquit\n"},
    {"x_without_changes_ends_at_once", {{}}, {"x"}, "abandon\n", kStop + "exit\n"},
    {"x_with_changes_asks", {unsaved(), {}}, {"x", "n", "x", "z", "y"}, "abandon\n",
     kStop + kQuestion + kClear + kKeyLine + kQuestion + "\ay\n"},
    {"x_question_escaped", {unsaved()}, {"x", "\x1b", "q"}, "quit\n",
     kStop + kQuestion + kClear + kKeyLine + "quit\n"},
    {"r_with_backspace_and_enter", {{}},
     {"r", "O", "c", "t", "o", "b", "r", "\x7f", "e", "r", "\r"}, "replace October\n",
     kStop + "\nReplace with: " + edited("O") + edited("Oc") + edited("Oct") + edited("Octo") +
         edited("Octob") + edited("Octobr") + edited("Octob") + edited("Octobe") +
         edited("October") + "\n"},
    {"r_backspace_takes_a_whole_character", {{}},
     {"r", "c", "a", "f", "\xC3\xA9", "\x7f", "e", "\b", "\xE2\x82\xAC", "\r"},
     "replace caf\xE2\x82\xAC\n",
     kStop + "\nReplace with: " + edited("c") + edited("ca") + edited("caf") +
         edited("caf\xC3\xA9") + edited("caf") + edited("cafe") + edited("caf") +
         edited("caf\xE2\x82\xAC") + "\n"},
    {"r_escape_goes_back", {{}}, {"r", "x", "\x1b", " "}, "leave\n",
     kStop + "\nReplace with: " + edited("x") + kClear + kKeyLine + "leave\n"},
    {"r_empty_enter_goes_back", {{}}, {"r", "\x7f", "\r", "1"}, "use_correction 0\n",
     kStop + "\nReplace with: \a" + kClear + kKeyLine + "October\n"},
    {"r_control_bytes_ring", {{}}, {"r", "a", "\x01", "\x1b[D", "b", "\r"}, "replace ab\n",
     kStop + "\nReplace with: " + edited("a") + "\a" + edited("ab") + "\n"},
    {"two_stops", {{}, with_undo()}, {"1", "u"}, "use_correction 0\nundo\n",
     kStop + "October\n\n" + kStopShown +
         "[1-3] use, [r]eplace, [space] leave, [i]gnore, [a]dd, [u]ndo, [q]uit, e[x]it? undo\n"},
    // Keys typed ahead, or pasted, in one read: each stop takes its own.
    {"keys_of_two_stops_in_one_read", {{}, {}}, {"2 "}, "use_correction 1\nleave\n",
     kStop + "Octopus\n\n" + kStop + "leave\n"},
    {"tell_shows_a_line", {{}}, {"q"}, "quit\n", "no personal list is named\n" + kStop + "quit\n",
     0, {"no personal list is named"}},
    // A document is untrusted: none of its control bytes reaches the
    // terminal, whose sequences it could otherwise send.
    {"document_controls_shown_safely", {with_line(kDocumentControls, " \x1b[31mred")}, {" "},
     "leave\n",
     "letter.txt:7:\n^[]0;owned^G ^[[2J x\\xC2\\x9B2J \\xFF\\xC3  |^? " + kOn + "Octobr" + kOff +
         ", ^[[31mred\n  1 October  2 Octopus  3 Octobers\n" + kKeyLine + "leave\n"},
    // 80 columns: the line cut to 79 around the word, "..." where it is cut.
    {"long_line_before_windowed", {with_line(std::string(240, 'b'), " tail")}, {" "}, "leave\n",
     "letter.txt:7:\n..." + std::string(64, 'b') + kOn + "Octobr" + kOff +
         ", tail\n  1 October  2 Octopus  3 Octobers\n" + kKeyLine + "leave\n"},
    {"long_line_after_windowed", {with_line("I will ", std::string(240, 'c'))}, {" "}, "leave\n",
     "letter.txt:7:\nI will " + kOn + "Octobr" + kOff + "," + std::string(62, 'c') +
         "...\n  1 October  2 Octopus  3 Octobers\n" + kKeyLine + "leave\n"},
    {"long_line_both_sides_windowed", {with_line(std::string(240, 'b'), std::string(240, 'c'))},
     {" "}, "leave\n",
     "letter.txt:7:\n..." + std::string(33, 'b') + kOn + "Octobr" + kOff + "," +
         std::string(33, 'c') + "...\n  1 October  2 Octopus  3 Octobers\n" + kKeyLine +
         "leave\n"},
    {"token_wider_than_the_line", {with_token(std::string(200, 'w'))}, {" "}, "leave\n",
     "letter.txt:7:\n" + kOn + std::string(76, 'w') + "..." + kOff +
         "\n  1 October  2 Octopus  3 Octobers\n" + kKeyLine + "leave\n"},
    // Ctrl-C is the terminal's SIGINT: the run ends by it once the stop is
    // abandoned and the terminal put back.
    {"ctrl_c_abandons", {{}, {}}, {"\x03"}, "abandon\n", kStop + "\n", SIGINT},
    {"sigterm_abandons", {{}, {}}, {}, "abandon\n", kStop + "\n", SIGTERM},
    {"sighup_abandons", {{}, {}}, {}, "abandon\n", kStop + "\n", SIGHUP},
    {"sigquit_abandons", {{}, {}}, {}, "abandon\n", kStop + "\n", SIGQUIT},
    {"terminal_closed_abandons", {{}, {}}, {}, "abandon\n", kStop, SIGHUP, {}, true},
};

// Writes `keys` at the terminal and waits until the session has read them
// and waits again (or has ended). A byte written at the far end reaches the
// terminal's queue a moment later, so the queue alone cannot say so.
bool type_keys(int master, pid_t run, const std::string& keys) {
  const std::uint64_t before = bytes_read(run);
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return false;
  return wait_until([&] {
    return has_ended(run) || (bytes_read(run) >= before + keys.size() && waiting_for_input(run));
  }, 20);
}

std::string stops_file(const console_case& c) {
  std::string text;
  for (const std::string& t : c.tells) text += "tell " + field(t) + "\n";
  for (const stop_spec& s : c.stops) text += stop_line(s);
  return text;
}

class fix_console_test : public in_temp_dir<console_case> {};

TEST_P(fix_console_test, session_on_a_terminal) {
  const console_case& c = GetParam();
  make_fixture(dir_.path, file("stops", stops_file(c)));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(terminal.master, TIOCSWINSZ, &size), 0);
  const termios before = terminal.settings();
  child_process run(
      start_command_on_terminal(dir_.path, {driver_path(), "stops", "answers"}, terminal));

  std::string shown;
  const bool stopped_at_first =
      read_until(terminal.master, shown, on_terminal(c.screen.substr(0, c.screen.find("? ") + 2)), 20);
  // The session waits for its key, raw and unechoed.
  EXPECT_TRUE(wait_until([&] { return waiting_for_input(run.pid()); }, 20));
  EXPECT_EQ(settings_difference(key_mode_of(before), terminal.settings()), "")
      << "the key is not read raw and unechoed";
  for (const std::string& key : c.keys) {
    // Ctrl-C is the terminal's, never read.
    if (key == "\x03")
      ASSERT_EQ(write(terminal.master, key.data(), key.size()), 1);
    else
      EXPECT_TRUE(type_keys(terminal.master, run.pid(), key)) << "not taken: " << key;
  }
  if (c.hang_up) {
    // A second opening keeps the settings readable once the far end is gone.
    const int keep = open(ttyname(terminal.slave), O_RDWR | O_NOCTTY);
    ASSERT_GE(keep, 0);
    close(terminal.slave);
    terminal.slave = keep;
    close(terminal.master);
    terminal.master = -1;
  } else if (c.keys.empty() && c.signal_number != 0) {
    kill(run.pid(), c.signal_number);
  }
  const bool ended = run.wait(20);
  if (terminal.master >= 0) read_at_least(terminal.master, shown, std::string::npos, 200);

  ASSERT_TRUE(stopped_at_first) << "the first stop did not show; the terminal showed: " << shown;
  ASSERT_TRUE(ended) << "the session did not end; the terminal showed: " << shown;
  if (c.signal_number == 0) {
    ASSERT_TRUE(WIFEXITED(run.status())) << "signal " << WTERMSIG(run.status());
    EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  } else {
    ASSERT_TRUE(WIFSIGNALED(run.status())) << "exit status " << WEXITSTATUS(run.status());
    EXPECT_EQ(WTERMSIG(run.status()), c.signal_number);
  }
  EXPECT_EQ(read_all(dir_.path + "/answers"), c.answers + "closed\n");
  // A hung-up terminal's settings can no longer be read, nor what it showed.
  if (!c.hang_up) {
    EXPECT_EQ(shown, on_terminal(c.screen));
    EXPECT_EQ(settings_difference(before, terminal.settings()), "")
        << "the terminal's settings changed";
  }
}

INSTANTIATE_TEST_SUITE_P(cases, fix_console_test,
                         testing::ValuesIn(cases_where(kConsoleCases,
                                                       [](const console_case&) {
                                                         return driver_here();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_console_test);

// ---------------------------------------------------------------------------
// No session without a terminal on both standard input and output: the
// driver says "no console" and nothing of the terminal is touched.

struct no_console_case {
  const char* name;
  bool input_from_null;
  bool output_to_file;
};
void PrintTo(const no_console_case& c, std::ostream* os) { *os << c.name; }

const no_console_case kNoConsoleCases[] = {
    {"input_from_dev_null", true, false},
    {"output_to_a_file", false, true},
};

class fix_no_console_test : public in_temp_dir<no_console_case> {};

TEST_P(fix_no_console_test, no_session) {
  const no_console_case& c = GetParam();
  make_fixture(dir_.path, file("stops", stop_line({})));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  std::string command = "exec '" + driver_path() + "' stops answers";
  if (c.input_from_null) command += " </dev/null";
  if (c.output_to_file) command += " >out";
  child_process run(start_command_on_terminal(dir_.path, {"/bin/sh", "-c", command}, terminal));
  ASSERT_TRUE(run.wait(20));
  std::string shown;
  read_at_least(terminal.master, shown, 1, 100);
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 3);
  EXPECT_EQ(read_all(dir_.path + "/answers"), "no console\n");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(settings_difference(before, terminal.settings()), "");
}

INSTANTIATE_TEST_SUITE_P(cases, fix_no_console_test,
                         testing::ValuesIn(cases_where(kNoConsoleCases,
                                                       [](const no_console_case&) {
                                                         return driver_here();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_no_console_test);

// ---------------------------------------------------------------------------
// Job control, typed into a real interactive shell: Ctrl-Z gives the
// terminal back and `fg` shows the stop again, raw again; a session started
// in the background writes nothing to the terminal until `fg`. Each case
// ends with the terminal as the shell had it, at its prompt and for its
// commands (`stty -g` before and after), and the answers the keys gave.

enum class typed {
  line,     // `text` and Enter; `D` in it stands for the driver's command
  keys,     // `text` as it is
  ready,    // the shell is back at its prompt
  stopped,  // the session has stopped
  shown,    // the terminal has shown `text` `times` times in all
  raw,      // the session waits for a key, the terminal raw and unechoed
  nothing,  // the terminal has shown nothing of the session yet
  ended,    // the session has ended
  release,  // the shell's `WAIT` (a read of one byte from a FIFO) ends
};

struct typed_step {
  typed what;
  std::string text = "";
  std::size_t times = 1;
};

struct job_case {
  const char* name;
  std::vector<typed_step> steps;
  std::string answers;  // "closed" left out
  std::string ended_by = "";  // what the shell says of a run that a signal ended
};

struct job_run {
  const char* shell;
  job_case c;
};
void PrintTo(const job_run& r, std::ostream* os) { *os << r.shell << " " << r.c.name; }

const std::string kRedrawnEdit = "\nReplace with: Oct";

const job_case kJobCases[] = {
    {"ctrl_z_then_fg",
     {{typed::line, "D"}, {typed::shown, kKeyLine}, {typed::raw}, {typed::keys, "\x1a"},
      {typed::ready}, {typed::stopped}, {typed::line, "fg"}, {typed::shown, kKeyLine, 2},
      {typed::raw}, {typed::keys, "1"}, {typed::ready}},
     "use_correction 0\n"},
    {"ctrl_z_twice",
     {{typed::line, "D"}, {typed::shown, kKeyLine}, {typed::keys, "\x1a"}, {typed::ready},
      {typed::line, "fg"}, {typed::shown, kKeyLine, 2}, {typed::raw}, {typed::keys, "\x1a"},
      {typed::ready}, {typed::line, "fg"}, {typed::shown, kKeyLine, 3}, {typed::raw},
      {typed::keys, " "}, {typed::ready}},
     "leave\n"},
    // The line being edited is shown again with what it held.
    {"ctrl_z_while_replacing",
     {{typed::line, "D"}, {typed::shown, kKeyLine}, {typed::keys, "r"}, {typed::raw},
      {typed::keys, "O"}, {typed::raw}, {typed::keys, "c"}, {typed::raw}, {typed::keys, "t"},
      {typed::raw}, {typed::keys, "\x1a"}, {typed::ready}, {typed::line, "fg"},
      {typed::shown, kRedrawnEdit}, {typed::raw}, {typed::keys, "ober\r"}, {typed::ready}},
     "replace October\n"},
    {"background_then_fg",
     {{typed::line, "D &"}, {typed::ready}, {typed::stopped}, {typed::nothing},
      {typed::line, "fg"}, {typed::shown, kKeyLine}, {typed::raw}, {typed::keys, "q"},
      {typed::ready}},
     "quit\n"},
    {"ctrl_z_then_bg_then_fg",
     {{typed::line, "D"}, {typed::shown, kKeyLine}, {typed::keys, "\x1a"}, {typed::ready},
      {typed::line, "bg"}, {typed::ready}, {typed::stopped}, {typed::line, "fg"},
      {typed::shown, kKeyLine, 2}, {typed::raw}, {typed::keys, "2"}, {typed::ready}},
     "use_correction 1\n"},
    // kill %1 (and, for dash, a SIGCONT to let the stopped job take it).
    {"ctrl_z_then_kill",
     {{typed::line, "D"}, {typed::shown, kKeyLine}, {typed::keys, "\x1a"}, {typed::ready},
      {typed::line, "KILL"}, {typed::ready}, {typed::line, "WAIT"}, {typed::ended},
      {typed::release}, {typed::ready}},
     "abandon\n", "Terminated"},
    {"ctrl_c",
     {{typed::line, "D"}, {typed::shown, kKeyLine}, {typed::raw}, {typed::keys, "\x03"},
      {typed::ready}, {typed::line, "echo status=$?"}, {typed::shown, "status=130"},
      {typed::ready}},
     "abandon\n"},
};

std::vector<job_run> job_runs() {
  std::vector<job_run> runs;
  if (!driver_here()) return runs;
  for (const char* shell : {"bash", "dash"}) {
    if (access(("/bin/"s + shell).c_str(), X_OK) != 0) continue;
    for (const job_case& c : kJobCases) runs.push_back({shell, c});
  }
  return runs;
}

std::string replaced(std::string text, const std::string& word, const std::string& by) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
    text.replace(at, word.size(), by);
  return text;
}

const std::string kReady = "<ready>";

// The settings `stty -g` wrote (GNU's: the four flags, then each control
// character, in hex), with the speeds of `speeds`.
termios from_stty(const std::string& saved, const termios& speeds) {
  termios t = speeds;
  std::vector<unsigned long> values;
  std::istringstream fields(saved);
  for (std::string f; std::getline(fields, f, ':');) values.push_back(std::stoul(f, nullptr, 16));
  if (values.size() < 4) return t;
  t.c_iflag = static_cast<tcflag_t>(values[0]);
  t.c_oflag = static_cast<tcflag_t>(values[1]);
  t.c_cflag = static_cast<tcflag_t>(values[2]);
  t.c_lflag = static_cast<tcflag_t>(values[3]);
  for (std::size_t i = 4; i < values.size() && i - 4 < NCCS; ++i)
    t.c_cc[i - 4] = static_cast<cc_t>(values[i]);
  return t;
}

class fix_job_control_test : public in_temp_dir<job_run> {};

TEST_P(fix_job_control_test, terminal_as_the_shell_had_it) {
  const job_run& r = GetParam();
  make_fixture(dir_.path, file("stops", stop_line({})));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(terminal.master, TIOCSWINSZ, &size), 0);
  std::vector<std::string> command = {"/bin/"s + r.shell, "-i"};
  if (r.shell == "bash"s) command = {"/bin/bash", "--norc", "--noprofile", "-i"};
  child_process shell(start_command_on_terminal(
      dir_.path, command, terminal, {"PS1=" + kReady, "TERM=dumb", "HISTFILE=/dev/null", "ENV"}));
  std::string shown;
  std::size_t readies = 0;
  auto wait_ready = [&] {
    ++readies;
    return wait_until([&] {
      read_at_least(terminal.master, shown, shown.size() + 1, 20);
      return occurrences(shown, kReady) >= readies && tcgetpgrp(terminal.master) == shell.pid() &&
             waiting_for_input(shell.pid());
    }, 20);
  };
  auto type = [&](const std::string& text) {
    return write(terminal.master, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  ASSERT_TRUE(wait_ready()) << "no shell prompt: " << shown;
  const termios at_prompt = terminal.settings();
  ASSERT_TRUE(type("stty -g >before.stty\r"));
  ASSERT_TRUE(wait_ready());
  // The settings the shell runs its commands with, which the session starts
  // from (a line editor's at its prompt differ).
  const termios for_commands = from_stty(read_all(dir_.path + "/before.stty"), at_prompt);
  const std::string driver = "'" + driver_path() + "' stops answers";
  release_fifo wait_release(dir_.path + "/wait.fifo");
  ASSERT_TRUE(wait_release.open());
  const std::string wait_command = "head -c 1 wait.fifo >/dev/null";
  const std::string kill_job = r.shell == "dash"s ? "kill %1; kill -CONT %1" : "kill %1";
  pid_t run = -1;
  for (std::size_t i = 0; i < r.c.steps.size() && !HasFatalFailure(); ++i) {
    const typed_step& s = r.c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    switch (s.what) {
      case typed::line: {
        const bool starts = s.text.find('D') != std::string::npos;
        ASSERT_TRUE(type(replaced(replaced(replaced(s.text, "KILL", kill_job), "WAIT", wait_command), "D", driver) + "\r"));
        if (starts) {
          ASSERT_TRUE(wait_until([&] { return (run = child_running(shell.pid(), driver_path())) > 0; }, 20))
              << "the shell did not start the driver: " << shown;
        }
        break;
      }
      case typed::keys:
        // Ctrl-Z and Ctrl-C are the terminal's, never read.
        if (s.text == "\x1a" || s.text == "\x03")
          ASSERT_TRUE(type(s.text));
        else
          EXPECT_TRUE(type_keys(terminal.master, run, s.text)) << "not taken: " << s.text;
        break;
      case typed::ready:
        ASSERT_TRUE(wait_ready()) << "the terminal showed: " << shown;
        // Back at its prompt, the shell has the terminal as it keeps it there
        // (a line editor's mode, or what it handed over).
        EXPECT_EQ(settings_difference(at_prompt, terminal.settings()), "")
            << "the terminal is not as the shell had it at its prompt";
        break;
      case typed::stopped:
        ASSERT_TRUE(wait_until([&] { return is_stopped(run); }, 20)) << "the terminal showed: " << shown;
        break;
      case typed::shown:
        EXPECT_TRUE(wait_until([&] {
          read_at_least(terminal.master, shown, shown.size() + 1, 20);
          return occurrences(shown, on_terminal(s.text)) >= s.times;
        }, 20)) << "the terminal showed: " << shown;
        break;
      case typed::raw:
        EXPECT_TRUE(wait_until([&] {
          return waiting_for_input(run) && unread_input(terminal.slave) == 0 &&
                 same_settings(key_mode_of(for_commands), terminal.settings());
        }, 20)) << settings_difference(key_mode_of(for_commands), terminal.settings());
        break;
      case typed::ended:
        ASSERT_TRUE(wait_until([&] { return has_ended(run); }, 20)) << "the terminal showed: " << shown;
        break;
      case typed::release: ASSERT_TRUE(wait_release.release()); break;
      case typed::nothing:
        read_at_least(terminal.master, shown, shown.size() + 1, 100);
        EXPECT_EQ(shown.find("letter.txt:7:"), std::string::npos)
            << "the session wrote from the background: " << shown;
        break;
    }
  }
  ASSERT_TRUE(wait_until([&] { return has_ended(run); }, 20)) << "the session did not end";
  EXPECT_EQ(read_all(dir_.path + "/answers"), r.c.answers + "closed\n");
  if (!r.c.ended_by.empty()) {
    // The shell tells of a job that ended in the background once the
    // command it ran meanwhile ends.
    EXPECT_NE(shown.find(r.c.ended_by), std::string::npos) << shown;
  }
  EXPECT_EQ(settings_difference(at_prompt, terminal.settings()), "")
      << "the shell's terminal changed at its prompt; it showed: " << shown;
  ASSERT_TRUE(type("stty -g >after.stty\r"));
  ASSERT_TRUE(wait_ready());
  EXPECT_EQ(read_all(dir_.path + "/after.stty"), read_all(dir_.path + "/before.stty"))
      << "the shell's terminal changed for its commands";
  type("exit\r");
  shell.wait(20);
}

INSTANTIATE_TEST_SUITE_P(cases, fix_job_control_test, testing::ValuesIn(job_runs()),
                         [](const auto& info) {
                           return std::string(info.param.shell) + "_" + info.param.c.name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_job_control_test);

// A signal the caller set to be ignored (nohup's SIGHUP) stays ignored
// while a stop waits: the stop is still answered by its key.
class fix_ignored_signal_test : public in_temp_dir<only_where> {};

TEST_P(fix_ignored_signal_test, stays_ignored) {
  make_fixture(dir_.path, file("stops", stop_line({})));
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  child_process run(start_command_on_terminal(
      dir_.path, {"/bin/sh", "-c", "trap '' HUP; exec '" + driver_path() + "' stops answers"},
      terminal));
  std::string shown;
  ASSERT_TRUE(read_until(terminal.master, shown, on_terminal(kKeyLine), 20)) << shown;
  ASSERT_TRUE(wait_until([&] { return waiting_for_input(run.pid()); }, 20));
  ASSERT_EQ(kill(run.pid(), SIGHUP), 0);
  EXPECT_TRUE(wait_until([&] { return at_rest(run.pid()) || has_ended(run.pid()); }, 20));
  EXPECT_FALSE(has_ended(run.pid())) << "SIGHUP ended the session";
  EXPECT_TRUE(type_keys(terminal.master, run.pid(), "1"));
  ASSERT_TRUE(run.wait(20));
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 0);
  EXPECT_EQ(read_all(dir_.path + "/answers"), "use_correction 0\nclosed\n");
  read_at_least(terminal.master, shown, std::string::npos, 100);
  EXPECT_EQ(shown, on_terminal(kStop + "October\n"));
  EXPECT_EQ(settings_difference(before, terminal.settings()), "");
}

INSTANTIATE_TEST_SUITE_P(, fix_ignored_signal_test,
                         testing::ValuesIn(instance_where(driver_here(), "posix")), case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(fix_ignored_signal_test);

}  // namespace
