// spellcheck-list at the edges that a user's shell reaches: standard input
// shared by several operands or taken for the word list, a directory or a
// device where a text is read, a word too long to correct, a tree named by
// its whole path. Each run goes through /bin/sh as a user types it; exact
// standard output, standard error and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;


// 64 bytes, and a word of the list one substitution from it.
const std::string k64 = "abcdefgh" "ijklmnop" "abcdefgh" "ijklmnop"
                        "abcdefgh" "ijklmnop" "abcdefgh" "ijklmnop";
const std::string k64_slipped = k64.substr(0, 63) + "x";
// A list whose longest run is far longer than 64 bytes, so that a document's
// long word is held whole.
const fixture kLongRuns = file("long.txt", "hello\n" + k64_slipped + "\n" + std::string(100, 'q') + "\n");

const std::vector<fixture> kTree = {kDictionary, directory("tree"), file("tree/a.txt", "zz\n"),
                                    file("tree/b.txt", "hello\n")};

const shell_case kShellCases[] = {
    // A word whose lookup form is longer than 64 bytes gets no correction,
    // not those of its first 64 bytes; one of 64 bytes gets its own.
    {"word_past_64_bytes_gets_no_correction",
     {kLongRuns, file("doc.txt", "hello " + k64 + "z " + k64 + "zz\n" + k64 + "\n")},
     "exec \"$@\" -S -d long.txt doc.txt",
     k64 + "...: \n" + k64 + "...: \n" + k64 + ": " + k64_slipped + "\n", "", 1},
    // A word far longer than any of the list is held only in part (here one
    // that its lookup form changes, by its comma): what is held is still
    // more than two edits from every word of the list.
    {"word_past_the_lists_longest_run_gets_no_correction",
     {file("short.txt", "hello\n" + k64.substr(0, 62) + "\n"),
      file("doc.txt", k64.substr(0, 62) + "zzzzzzzz,\n")},
     "exec \"$@\" -S -d short.txt doc.txt", k64.substr(0, 62) + "zz...: \n", "", 1},
    // Standard input read by one operand is only borrowed: a second "-"
    // reads on from where it stands (at its end here), and the files
    // between are read as ever.
    {"standard_input_twice_with_a_file_between",
     {kDictionary, file("a.txt", "hello yy\n")}, "printf 'zz\\n' | exec \"$@\" - a.txt -",
     "(standard input):zz\na.txt:yy\n", "", 1},
    {"standard_input_twice_counted",
     {kDictionary, file("a.txt", "hello yy\n")}, "printf 'zz\\n' | exec \"$@\" -c - a.txt -",
     "(standard input):1\na.txt:1\n(standard input):0\n", "", 1},
    // With -r and no operand the document is the working directory, so
    // standard input is free to be the word list.
    {"word_list_from_standard_input_with_r",
     kTree, "cd tree && echo hello | exec \"$@\" -r -d -", "a.txt:zz\n", "", 1},
    {"word_list_from_standard_input_with_r_counted",
     kTree, "cd tree && echo hello | exec \"$@\" -rc -d -", "a.txt:1\nb.txt:0\n", "", 1},
    // A directory named by its whole path is walked, its files named under
    // that path, whatever the working directory holds.
    {"directory_by_its_whole_path",
     {kDictionary, directory("tree"), file("tree/a.txt", "zz\n"), directory("elsewhere"),
      file("elsewhere/c.txt", "yy\n")},
     "top=\"$PWD\" && cd elsewhere && exec \"$@\" -d \"$top/Dictionary.txt\" -r \"$top/tree\"",
     "DIR/tree/a.txt:zz\n", "", 1, "the path of a POSIX shell"},
    {"directory_by_its_whole_path_with_a_slash",
     {kDictionary, directory("tree"), file("tree/a.txt", "zz\n"), directory("elsewhere"),
      file("elsewhere/c.txt", "yy\n")},
     "top=\"$PWD\" && cd elsewhere && exec \"$@\" -d \"$top/Dictionary.txt\" -r \"$top/tree/\"",
     "DIR/tree/a.txt:zz\n", "", 1, "the path of a POSIX shell"},
    // A read that fails says why, as the system says it: here standard input
    // is a directory, which opens and fails its first read.
    {"document_read_from_a_directory",
     {kDictionary, directory("sub")}, "exec \"$@\" < sub", "",
     kError + "(standard input): Is a directory\n", 2, "a directory opens only on POSIX"},
    {"document_read_from_a_directory_after_a_file",
     {kDictionary, directory("sub"), file("a.txt", "zz yy\n")}, "exec \"$@\" -c a.txt - < sub",
     "a.txt:2\n(standard input):0\n", kError + "(standard input): Is a directory\n", 2,
     "a directory opens only on POSIX"},
    {"word_list_read_from_a_directory",
     {directory("sub"), file("a.txt", "zz\n")}, "exec \"$@\" -d - a.txt < sub", "",
     kError + "(standard input): Is a directory\n", 2, "a directory opens only on POSIX"},
    // A device is no regular file, so one device on both sides is no
    // input that is also the output.
    {"null_device_as_document_and_output",
     {kDictionary}, "\"$@\" /dev/null > /dev/null && echo ok", "ok\n", "", 0,
     "no /dev/null"},
    {"null_device_as_standard_input_and_output",
     {kDictionary}, "\"$@\" < /dev/null > /dev/null && echo ok", "ok\n", "", 0, "no /dev/null"},
    {"null_device_listed_into_itself",
     {kDictionary}, "\"$@\" - /dev/null < /dev/null > /dev/null; echo $?", "0\n", "", 0,
     "no /dev/null"},
};

std::string with_dir(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at))
    text.replace(at, 3, dir), at += dir.size();
  return text;
}

class list_edges : public in_temp_dir<shell_case> {};

TEST_P(list_edges, as_the_shell_runs_it) {
  const shell_case& c = GetParam();
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  const run_result r = run_in_shell(dir_.path, c.name, c.script);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), c.status);
  EXPECT_EQ(r.out, with_dir(render_expected(c.expected_stdout), dir_.path));
  EXPECT_EQ(r.err, render_expected(c.expected_stderr));
}

INSTANTIATE_TEST_SUITE_P(cases, list_edges,
                         testing::ValuesIn(cases_where(kShellCases,
                                                       [](const shell_case& c) {
                                                         return !list_program_path.empty() &&
                                                                !(windows && c.native_only);
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_edges);

// `-r /` walks the root, its files named from it, and not the working
// directory. (These cases need the system itself: a chroot, mounts, a
// pseudo-terminal.) The root is that of a small tree of the test's own (chroot, so
// only as root), holding the program, the shell and the libraries they load,
// which all have missing words, and two files without any; the run starts
// in a directory below it.
class list_native_edges : public temp_dir_test {};

TEST_F(list_native_edges, walks_the_root_not_the_working_directory) {
  if (list_program_path.empty() || windows || !emulator.empty() || checked)
    GTEST_SKIP() << "a native program that runs without /proc";
  const std::string script = R"(
    mkdir -p root/bin root/work || exit 70
    cp "$1" root/bin/spellcheck-list && cp -L /bin/sh root/bin/sh || exit 70
    for program in "$1" /bin/sh; do
      for lib in $(ldd "$program" | awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^\//) print $i }'); do
        mkdir -p "root${lib%/*}" && cp -L "$lib" "root$lib" || exit 70
      done
    done
    printf 'hello
' > root/words.txt
    printf 'hello
' > root/work/clean.txt
    printf 'zz
' > root/work/doc.txt
    chroot root /bin/sh -c : 2> /dev/null || exit 77
    exec chroot root /bin/sh -c 'cd /work && exec /bin/spellcheck-list -L -r -d /words.txt /')";
  const run_result r = run_in_shell(dir_.path, "from_the_root", script);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  if (WEXITSTATUS(r.wait_status) == 77) GTEST_SKIP() << "chroot is not allowed here";
  ASSERT_NE(WEXITSTATUS(r.wait_status), 70) << "the tree could not be made: " << r.err;
  EXPECT_EQ(r.out, "/words.txt\n/work/clean.txt\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 1);
}

// One inode number on two file systems is two files: a document on one
// tmpfs is listed into a file of another that has its number (two fresh
// mounts number their first files alike; so only as root).
TEST_F(list_native_edges, same_inode_number_on_another_file_system_is_another_file) {
  if (list_program_path.empty() || windows) GTEST_SKIP() << "native only";
  make_fixture(dir_.path, kDictionary);
  const std::string script = R"sh(
    mkdir m1 m2 || exit 70
    mount -t tmpfs none m1 2> /dev/null || exit 77
    mount -t tmpfs none m2 2> /dev/null || { umount m1; exit 77; }
    printf 'zz\n' > m1/doc.txt && : > m2/doc.txt
    if [ "$(stat -c %i m1/doc.txt)" != "$(stat -c %i m2/doc.txt)" ]; then
      umount m1 m2; exit 78
    fi
    "$@" m1/doc.txt >> m2/doc.txt
    status=$?
    cat m2/doc.txt
    umount m1 m2
    exit $status)sh";
  const run_result r = run_in_shell(dir_.path, "two_file_systems", script);
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  if (WEXITSTATUS(r.wait_status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  if (WEXITSTATUS(r.wait_status) == 78) GTEST_SKIP() << "the two files were numbered apart";
  ASSERT_NE(WEXITSTATUS(r.wait_status), 70);
  EXPECT_EQ(r.out, "zz\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WEXITSTATUS(r.wait_status), 1);
}

// An interactive run reads the terminal and writes to it: one device, no
// regular file, so nothing is refused.
TEST_F(list_native_edges, terminal_as_input_and_output) {
  if (list_program_path.empty() || windows || !emulator.empty()) GTEST_SKIP() << "native only";
  make_fixture(dir_.path, kDictionary);
  pseudo_terminal terminal;
  ASSERT_TRUE(terminal.ok());
  child_process run(start_list_on_terminal(dir_.path, {}, terminal));
  ASSERT_EQ(write(terminal.master, "hello zz\n\x04", 10), 10);
  std::string shown;
  read_until(terminal.master, shown, "hello zz\r\nzz\r\n", 20);
  ASSERT_TRUE(run.wait(20));
  ASSERT_TRUE(WIFEXITED(run.status()));
  EXPECT_EQ(WEXITSTATUS(run.status()), 1);
  EXPECT_EQ(shown, "hello zz\r\nzz\r\n");
}

}  // namespace
