// spellcheck-list's --exclude, --include and --exclude-dir, as grep 3.8
// takes them: which files and directories each leaves out, below a
// directory (by their own names) and on the command line (by any part of
// the name after a separator), and how several of them decide together:
// exact standard output, exact standard error and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

// Every file holds one missing word, so that -l names each file read. In
// the walk's order: ".git/" first, then "NOTE.TXT" (capitals sort first),
// "a.txt", "b.md", "q[1].txt", "sub/".
const std::vector<fixture> kSources = {
    kDictionary,
    directory("src"),
    directory("src/.git"),
    file("src/.git/config", "gg\n"),
    file("src/.git/x.txt", "gx\n"),
    file("src/NOTE.TXT", "nn\n"),
    file("src/a.txt", "aa\n"),
    file("src/b.md", "bb\n"),
    file("src/q[1].txt", "qq\n"),
    directory("src/sub"),
    directory("src/sub/.git"),
    file("src/sub/.git/y", "yy\n"),
    file("src/sub/c.txt", "cc\n"),
    file("src/sub/d.md", "dd\n"),
    file("src/sub/sub", "ss\n"),
};

// The lines of -l for these files below "src", each "src/" and its path.
std::string listed(std::initializer_list<const char*> paths) {
  std::string lines;
  for (const char* path : paths) lines += "src/"s + path + "\n";
  return lines;
}

const std::string kAll = listed({".git/config", ".git/x.txt", "NOTE.TXT", "a.txt", "b.md",
                                 "q[1].txt", "sub/.git/y", "sub/c.txt", "sub/d.md", "sub/sub"});

// A walk's case: with -rl below "src"; a Windows build puts '\' before each
// name it adds to the directory given.
list_case walked(const char* name, std::vector<std::string> options, std::string expected) {
  options.insert(options.begin(), "-rl");
  options.push_back("src");
  list_case c{name, kSources, options, expected, "", expected.empty() ? 0 : 1};
  if (expected.empty()) return c;
  // No name here holds a '/' of its own.
  std::replace(expected.begin(), expected.end(), '/', '\\');
  c.windows_stdout = expected;
  return c;
}

const list_case kExcludeCases[] = {
    // Below a directory: a file by its own name, a directory by its own.
    walked("nothing_left_out", {}, kAll),
    walked("exclude_dir_leaves_git_out", {"--exclude-dir=.git"},
           listed({"NOTE.TXT", "a.txt", "b.md", "q[1].txt", "sub/c.txt", "sub/d.md", "sub/sub"})),
    walked("exclude_dir_at_any_depth", {"--exclude-dir=sub"},
           listed({".git/config", ".git/x.txt", "NOTE.TXT", "a.txt", "b.md", "q[1].txt"})),
    walked("exclude_dir_trailing_slashes_ignored", {"--exclude-dir=su?//"},
           listed({".git/config", ".git/x.txt", "NOTE.TXT", "a.txt", "b.md", "q[1].txt"})),
    walked("exclude_dir_given_twice", {"--exclude-dir=sub", "--exclude-dir=.git"},
           listed({"NOTE.TXT", "a.txt", "b.md", "q[1].txt"})),
    walked("exclude_dir_by_name_not_path", {"--exclude-dir=src/sub"}, kAll),
    walked("exclude_leaves_files_not_directories", {"--exclude=sub"},
           listed({".git/config", ".git/x.txt", "NOTE.TXT", "a.txt", "b.md", "q[1].txt",
                   "sub/.git/y", "sub/c.txt", "sub/d.md"})),
    walked("exclude_by_suffix", {"--exclude=*.md"},
           listed({".git/config", ".git/x.txt", "NOTE.TXT", "a.txt", "q[1].txt", "sub/.git/y",
                   "sub/c.txt", "sub/sub"})),
    walked("exclude_is_case_sensitive", {"--exclude=*.txt"},
           listed({".git/config", "NOTE.TXT", "b.md", "sub/.git/y", "sub/d.md", "sub/sub"})),
    walked("exclude_by_name_not_path", {"--exclude=sub/c.txt"}, kAll),
    walked("exclude_star_takes_a_leading_dot", {"--exclude=*"}, ""),
    walked("exclude_given_twice", {"--exclude=*.txt", "--exclude=*.md"},
           listed({".git/config", "NOTE.TXT", "sub/.git/y", "sub/sub"})),
    walked("exclude_negated_set", {"--exclude=[!ab].*"},
           listed({".git/config", "NOTE.TXT", "a.txt", "b.md", "q[1].txt", "sub/.git/y", "sub/sub"})),
    walked("exclude_caret_negated_set", {"--exclude=[^ab].*"},
           listed({".git/config", "NOTE.TXT", "a.txt", "b.md", "q[1].txt", "sub/.git/y", "sub/sub"})),
    walked("exclude_range", {"--exclude=[a-c].*"},
           listed({".git/config", ".git/x.txt", "NOTE.TXT", "q[1].txt", "sub/.git/y",
                   "sub/d.md", "sub/sub"})),
    walked("exclude_escaped_brackets", {"--exclude=q\\[1\\].txt"},
           listed({".git/config", ".git/x.txt", "NOTE.TXT", "a.txt", "b.md", "sub/.git/y",
                   "sub/c.txt", "sub/d.md", "sub/sub"})),
    walked("exclude_brackets_are_a_set", {"--exclude=q[1].txt"}, kAll),
    // --include: only what it names, directories still entered.
    walked("include_only", {"--include=*.md"}, listed({"b.md", "sub/d.md"})),
    walked("include_given_twice", {"--include=b*", "--include=*.txt"},
           listed({".git/x.txt", "a.txt", "b.md", "q[1].txt", "sub/c.txt"})),
    // The last that matches decides; where none does, the first says.
    walked("include_then_exclude", {"--include=*.md", "--exclude=b*"}, listed({"sub/d.md"})),
    walked("exclude_then_include", {"--exclude=b*", "--include=*.md"}, kAll),
    walked("include_then_exclude_of_the_same", {"--include=*.md", "--exclude=*.md"}, ""),
    walked("exclude_then_include_of_the_same", {"--exclude=*.md", "--include=*.md"}, kAll),
    walked("include_with_exclude_dir", {"--include=*.txt", "--exclude-dir=.git"},
           listed({"a.txt", "q[1].txt", "sub/c.txt"})),
    // A directory named on the command line, by its whole name or the part
    // after a separator, as given.
    walked("exclude_dir_of_the_directory_given", {"--exclude-dir=src"}, ""),
    walked("exclude_dir_star_of_the_directory_given", {"--exclude-dir=*"}, ""),
    {.name = "exclude_dir_not_of_a_directory_given_with_a_slash",
     .files = kSources,
     .arguments = {"-rl", "--exclude-dir=src", "--exclude-dir=.git", "--exclude-dir=sub", "src/"},
     .expected_stdout = listed({"NOTE.TXT", "a.txt", "b.md", "q[1].txt"}),
     .status = 1,
     .windows_stdout = "src\\NOTE.TXT\nsrc\\a.txt\nsrc\\b.md\nsrc\\q[1].txt\n"},
    {"exclude_dir_by_the_last_part_given", kSources, {"-rl", "--exclude-dir=sub", "src/sub"}, "",
     "", 0},
    {"exclude_dir_without_recursive", kSources, {"-l", "--exclude-dir=src", "src", "src/a.txt"},
     "src/a.txt\n", "", 1},
    {"exclude_is_not_of_directories_given", kSources, {"-l", "--exclude=src", "src", "src/a.txt"},
     "src/a.txt\n", kError + "src: Is a directory\n", 2},
    // The working directory that -r reads without a FILE is never left out
    // (the harness's own files there start with a '.').
    {"exclude_dir_not_of_the_working_directory", kSources, {"-rc", "--exclude-dir=*", "--exclude=.*"},
     "Dictionary.txt:0\n", "", 0},
    {.name = "exclude_dir_dot_not_of_the_working_directory",
     .files = {kDictionary, directory("d"), file("d/e.txt", "ee\n")},
     .arguments = {"-rc", "--exclude-dir=.", "--exclude=.*"},
     .expected_stdout = "Dictionary.txt:0\nd/e.txt:1\n",
     .status = 1,
     .windows_stdout = "Dictionary.txt:0\nd\\e.txt:1\n"},
    // A file named on the command line: its whole name, or any part after a
    // separator; standard input never.
    {"exclude_file_given", kSources, {"-l", "--exclude=*.txt", "src/a.txt", "src/b.md"},
     "src/b.md\n", "", 1},
    {"exclude_file_given_by_its_last_parts", kSources,
     {"-l", "--exclude=sub/c.txt", "src/sub/c.txt", "src/b.md"}, "src/b.md\n", "", 1},
    {"exclude_file_given_by_its_whole_name", kSources, {"-l", "--exclude=s*t", "src/a.txt"}, "",
     "", 0},
    {"exclude_file_not_by_a_slash_first", kSources, {"-l", "--exclude=/a.txt", "src/a.txt"},
     "src/a.txt\n", "", 1},
    // A part starts with a name's first byte, not with a second separator.
    {"exclude_file_not_by_a_part_after_two_slashes", kSources,
     {"-l", "--exclude=?a.txt", "src//a.txt"}, "src//a.txt\n", "", 1},
    {"exclude_file_given_with_recursive", kSources,
     {"-rl", "--exclude=a.txt", "src/a.txt", "src/b.md"}, "src/b.md\n", "", 1},
    {"include_file_given", kSources, {"-l", "--include=*.md", "src/a.txt", "src/b.md"},
     "src/b.md\n", "", 1},
    {"exclude_counts_nothing_of_a_file_left_out", kSources,
     {"-c", "--exclude=a.txt", "src/a.txt", "src/b.md"}, "src/b.md:1\n", "", 1},
    {"exclude_not_of_standard_input", kSources, {"--exclude=*", "-"}, "zz\n", "", 1, "zz\n"},
    {"include_not_of_standard_input", kSources, {"--include=*.md", "-"}, "zz\n", "", 1, "zz\n"},
    // As grep, a file is opened before it is left out.
    {"exclude_of_a_missing_file_still_said", kSources, {"--exclude=*.txt", "absent.txt"}, "",
     kError + "absent.txt: No such file or directory\n", 2},
    // The options' names.
    {.name = "exclude_dir_by_a_prefix",
     .files = kSources,
     .arguments = {"-rl", "--exclude-d=.git", "--exclude-dir", "sub", "src"},
     .expected_stdout = listed({"NOTE.TXT", "a.txt", "b.md", "q[1].txt"}),
     .status = 1,
     .windows_stdout = "src\\NOTE.TXT\nsrc\\a.txt\nsrc\\b.md\nsrc\\q[1].txt\n"},
    {"include_by_a_prefix", kSources, {"-l", "--inc=*.md", "src/a.txt", "src/b.md"}, "src/b.md\n",
     "", 1},
    {"exclude_prefix_is_ambiguous", kSources, {"--excl=a", "src/a.txt"}, "",
     kError + "option '--excl=a' is ambiguous; possibilities: '--exclude' '--exclude-dir'\n" +
         kTryHelp,
     2},
    {"exclude_needs_a_glob", kSources, {"src/a.txt", "--exclude"}, "",
     kError + "option '--exclude' requires an argument\n" + kTryHelp, 2},
};

class list_exclude_test : public in_temp_dir<list_case> {};

TEST_P(list_exclude_test, output_and_status) { check_list_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_exclude_test,
                         testing::ValuesIn(cases_where(kExcludeCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_exclude_test);

}  // namespace
