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
};

class names_test : public in_temp_dir<e2e_case> {};

TEST_P(names_test, transcript) { check_case(dir_.path, GetParam()); }

INSTANTIATE_TEST_SUITE_P(cases, names_test, testing::ValuesIn(kNames), case_name());

}  // namespace
