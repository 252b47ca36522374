// File names: any name a file can have opens, spaces and names outside
// ASCII included, on Windows as on POSIX.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

using namespace std::string_literals;


const e2e_case kNames[] = {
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
    // Names that Windows takes for its devices whatever their extension
    // (AUX, CON, NUL, COM1...) are files like any other: opened as the
    // devices, aux.txt and com1.txt would wait on a port, nul.txt would read
    // as empty (nothing missing) and con.txt would read the console.
    {"name_of_the_aux_device", {kDictionary, file("aux.txt", "Hello wrold")}, {"aux.txt"},
     transcript("1"), 1},
    {"name_of_the_aux_device_as_a_header", {kDictionary, file("aux.h", "world wrold")}, {"aux.h"},
     transcript("1"), 1},
    {"name_of_a_serial_port", {kDictionary, file("com1.txt", "helo wrold")}, {"com1.txt"},
     transcript("2"), 1},
    {"name_of_the_null_device", {kDictionary, file("nul.txt", "wrold")}, {"nul.txt"},
     transcript("1"), 1},
    {"name_of_the_console", {kDictionary, file("con.txt", "hello xx yy zz")}, {"con.txt"},
     transcript("3"), 1},
};

class names_test : public in_temp_dir<e2e_case> {};

TEST_P(names_test, transcript) { check_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, names_test, testing::ValuesIn(applicable(kNames)), case_name());

// spellcheck-list opens the same names, a word list's too, and writes them
// back unchanged before each count.
class list_names_test : public in_temp_dir<e2e_case> {};

TEST_P(list_names_test, listed_by_name) {
  const e2e_case& c = GetParam();
  const std::string& name = c.arguments[0];
  const std::string words = "W\u00F6rter \u8F9E\u66F8.txt";
  for (const fixture& f : c.files)
    make_fixture(dir_.path, f.name == "Dictionary.txt" ? file(words, f.content) : f);
  const std::string count = count_in(c.expected_stdout);
  ASSERT_FALSE(count.empty());
  const e2e_case run{.name = c.name, .arguments = {"-c", "-d", words, name, name}};
  run_result r = run_program(dir_.path, run, list_program_path);
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(WIFEXITED(r.wait_status));
  EXPECT_EQ(WEXITSTATUS(r.wait_status), count == "0" ? 0 : 1);
  EXPECT_EQ(r.out, render_expected(name + ":" + count + "\n" + name + ":" + count + "\n"));
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(cases, list_names_test,
                         testing::ValuesIn(cases_where(kNames, [](const e2e_case& c) {
                           return !list_program_path.empty() && applies(c);
                         })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(list_names_test);

// Word lists named as Windows' devices are read as the files they are,
// each one's words found; and standard input stays "-".
const fixture kDeviceLists[] = {file("aux.txt", "hello\n"), file("nul.txt", "world\n"),
                                file("con.txt", "ice\n"), file("com1.txt", "cream\n"),
                                file("aux.h", "yy\n"), file("doc.txt", "hello world ice cream yy zz\n")};
const list_case kDeviceNamedLists[] = {
    {"word_lists_named_as_devices",
     {std::begin(kDeviceLists), std::end(kDeviceLists)},
     {"-d", "aux.txt", "-d", "nul.txt", "-d", "con.txt", "-d", "com1.txt", "-d", "aux.h", "doc.txt"},
     "zz\n", "", 1},
    {"documents_named_as_devices_with_file_names",
     {std::begin(kDeviceLists), std::end(kDeviceLists)},
     {"-H", "-n", "-d", "aux.h", "aux.txt", "nul.txt", "con.txt", "com1.txt"},
     "aux.txt:1:hello\nnul.txt:1:world\ncon.txt:1:ice\ncom1.txt:1:cream\n", "", 1},
    {"documents_named_as_devices_and_standard_input",
     {std::begin(kDeviceLists), std::end(kDeviceLists)},
     {"-d", "aux.h", "nul.txt", "-", "con.txt"},
     "nul.txt:world\n(standard input):hello\ncon.txt:ice\n", "", 1, "hello\n"},
};

class device_named_lists : public in_temp_dir<list_case> {};

TEST_P(device_named_lists, read_as_files) { check_list_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, device_named_lists,
                         testing::ValuesIn(cases_where(kDeviceNamedLists, list_case_applies)),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(device_named_lists);

}  // namespace
