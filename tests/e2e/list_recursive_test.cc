// spellcheck-list -r: the documents below the directories it is given, in
// the order of their paths' bytes, with every output option; links, FIFOs
// and unreadable files met on the way: exact standard output, exact standard
// error and the exit status of each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

using namespace std::string_literals;

// -r on a small tree. "b.txt" comes before "b/c.txt" and that before
// "b0.txt", as their paths' bytes order them; a binary file is a document
// like any other, its words written as they stand (a byte 0x01 would be
// taken for a pause by render_expected()). A Windows build lists in the same
// order, with '\' before each name it adds to a directory's as given; no
// word here holds a '/', so where the directory given is "tree" that is the
// same listing with every '/' a '\'.

const std::vector<fixture> kTree = {
    kDictionary,
    directory("tree"),
    file("tree/a.txt", "zz hello\n"),
    file("tree/b.txt", "Helo\n"),
    directory("tree/b"),
    file("tree/b/c.txt", "hello\n wrold\n"),
    file("tree/b0.txt", "yy\n"),
    file("tree/B.txt", "qq\n"),
    file("tree/data.bin", "\x02\x03zz\0\xFF hello\n"s),
    directory("tree/empty"),
    file("tree/clean.txt", "hello\n"),
};
const std::string kTreeListing =
    "tree/B.txt:qq\ntree/a.txt:zz\ntree/b.txt:Helo\ntree/b/c.txt:wrold\ntree/b0.txt:yy\n"
    "tree/data.bin:\x02\x03zz\0\xFF\n"s;

std::vector<fixture> tree_with(std::vector<fixture> more) {
  std::vector<fixture> files = kTree;
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

std::string backslashed(std::string names) {
  std::replace(names.begin(), names.end(), '/', '\\');
  return names;
}

list_case tree_case(list_case c) {
  if (c.windows_stdout.empty()) c.windows_stdout = backslashed(c.expected_stdout);
  return c;
}

const list_case kTreeCases[] = {
    tree_case({"recursive", kTree, {"-r", "tree"}, kTreeListing, "", 1}),
    tree_case({"recursive_long", kTree, {"--recursive", "tree"}, kTreeListing, "", 1}),
    tree_case({"recursive_with_a_separator_after", kTree, {"-r", "tree/"}, kTreeListing, "", 1}),
    tree_case({"recursive_numbered_with_columns", kTree, {"-r", "--column", "tree"},
               "tree/B.txt:1:1:qq\ntree/a.txt:1:1:zz\ntree/b.txt:1:1:Helo\n"
               "tree/b/c.txt:2:2:wrold\ntree/b0.txt:1:1:yy\ntree/data.bin:1:1:\x02\x03zz\0\xFF\n"s,
               "", 1}),
    tree_case({"recursive_counted", kTree, {"-rc", "tree"},
               "tree/B.txt:1\ntree/a.txt:1\ntree/b.txt:1\ntree/b/c.txt:1\ntree/b0.txt:1\n"
               "tree/clean.txt:0\ntree/data.bin:1\n",
               "", 1}),
    tree_case({"recursive_files_with_missing", kTree, {"-rl", "tree"},
               "tree/B.txt\ntree/a.txt\ntree/b.txt\ntree/b/c.txt\ntree/b0.txt\ntree/data.bin\n", "",
               1}),
    tree_case({"recursive_files_without_missing", kTree, {"-rL", "tree"}, "tree/clean.txt\n", "", 1}),
    tree_case({"recursive_quiet", kTree, {"-rq", "tree"}, "", "", 1}),
    tree_case({"recursive_without_filename", kTree, {"-rh", "tree/b"}, "wrold\n", "", 1}),
    {.name = "recursive_of_a_subdirectory",
     .files = kTree,
     .arguments = {"-r", "tree/b"},
     .expected_stdout = "tree/b/c.txt:wrold\n",
     .status = 1,
     .windows_stdout = "tree/b\\c.txt:wrold\n"},
    tree_case({"recursive_of_one_file", kTree, {"-r", "tree/a.txt"}, "zz\n", "", 1}),
    {.name = "recursive_of_a_file_and_a_directory",
     .files = kTree,
     .arguments = {"-r", "tree/a.txt", "tree/b"},
     .expected_stdout = "tree/a.txt:zz\ntree/b/c.txt:wrold\n",
     .status = 1,
     .windows_stdout = "tree/a.txt:zz\ntree/b\\c.txt:wrold\n"},
    tree_case({"recursive_of_an_empty_directory", kTree, {"-r", "tree/empty"}, "", "", 0}),
    tree_case({"recursive_of_input", kTree, {"-r", "-"}, "zz\n", "", 1, "zz\n"}),
    {.name = "recursive_word_list_from_input",
     .files = kTree,
     .arguments = {"-r", "-d", "-", "tree/b"},
     .expected_stdout = "tree/b/c.txt:hello\n",
     .status = 1,
     .standard_input = "wrold\n",
     .windows_stdout = "tree/b\\c.txt:hello\n"},
    {.name = "recursive_missing_operand",
     .files = kTree,
     .arguments = {"-r", "absent", "tree/b"},
     .expected_stdout = "tree/b/c.txt:wrold\n",
     .expected_stderr = kError + "absent: No such file or directory\n",
     .status = 2,
     .windows_stdout = "tree/b\\c.txt:wrold\n"},
    {"without_recursive_a_directory", kTree, {"tree/b", "tree/a.txt"}, "tree/a.txt:zz\n",
     kError + "tree/b: Is a directory\n", 2},
    // Symbolic links met below a directory are not followed, to files or to
    // directories; one named on the command line is. FIFOs and devices met
    // are left alone (one read would wait for a writer).
    {.name = "recursive_leaves_links_and_fifos_alone",
     .files = tree_with({file("outside.txt", "ww\n"), directory("elsewhere"),
                         file("elsewhere/e.txt", "vv\n"), symlink_to("tree/link.txt", "../outside.txt"),
                         symlink_to("tree/b/dirlink", "../../elsewhere"), fifo("tree/pipe", "uu\n")}),
     .arguments = {"-r", "tree"},
     .expected_stdout = kTreeListing,
     .status = 1,
     .native_only = "Wine shows a symbolic link as what it points to, and makes no FIFO"},
    {.name = "recursive_follows_a_link_it_is_given",
     .files = tree_with({symlink_to("linked", "tree/b"), symlink_to("linked.txt", "tree/a.txt")}),
     .arguments = {"-r", "linked", "linked.txt"},
     .expected_stdout = "linked/c.txt:wrold\nlinked.txt:zz\n",
     .status = 1,
     .native_only = "Wine shows a symbolic link as what it points to"},
    {.name = "recursive_reports_an_unreadable_file",
     .files = tree_with({unreadable("tree/b/secret.txt", "zz\n")}),
     .arguments = {"-r", "tree"},
     .expected_stdout = kTreeListing,
     .expected_stderr = kError + "tree/b/secret.txt: Permission denied\n",
     .status = 2,
     .native_only = "Wine runs only as the owner of its prefix"},
    {.name = "recursive_quiet_of_an_unreadable_file",
     .files = tree_with({unreadable("tree/b/secret.txt", "zz\n")}),
     .arguments = {"-rs", "tree/b"},
     .expected_stdout = "tree/b/c.txt:wrold\n",
     .status = 2,
     .native_only = "Wine runs only as the owner of its prefix"},
};

class list_recursive_test : public in_temp_dir<list_case> {};

TEST_P(list_recursive_test, output_and_status) { check_list_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, list_recursive_test,
                         testing::ValuesIn(cases_where(kTreeCases, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_recursive_test);

}  // namespace
