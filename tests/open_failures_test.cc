// Files that cannot be opened or read, for both readers: the word list and
// the document are opened by the same rule and report failures alike.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "checking/checking.h"
#include "dictionary/dictionary.h"
#include "tests/temp_dir.h"
#include "tests/case_name.h"

namespace {

enum class file_kind { missing, directory, fails_first_read };

struct failure_case {
  const char* name;
  file_kind kind;
  bool opened;  // a failed read still counts as a document opened
  int error;    // what the caller is told of why
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

const failure_case kFailures[] = {
    {"missing_file_is_not_opened", file_kind::missing, false, ENOENT},
    {"directory_is_not_opened", file_kind::directory, false, EISDIR},
    // /proc/self/mem opens, then fails its first read: a read error, not an
    // empty file.
    {"read_error_is_reported", file_kind::fails_first_read, true, EIO},
};

class open_failures : public in_temp_dir<failure_case> {
 protected:
  std::string path() {
    switch (GetParam().kind) {
      case file_kind::missing: return dir_.path + "/absent.txt";
      case file_kind::directory: return dir_.path;
      case file_kind::fails_first_read: break;
    }
    if (!std::filesystem::exists("/proc/self/mem")) return "";
    return "/proc/self/mem";
  }
};

TEST_P(open_failures, word_list) {
  const std::string p = path();
  if (p.empty()) GTEST_SKIP() << "no /proc/self/mem here";
  dictionary_load load = load_dictionary_file(p.c_str());
  EXPECT_FALSE(load.complete);
  EXPECT_EQ(load.error, GetParam().error);
  EXPECT_EQ(load.dictionary_text.view(), "");
}

TEST_P(open_failures, document) {
  const std::string p = path();
  if (p.empty()) GTEST_SKIP() << "no /proc/self/mem here";
  document_check check = check_document(p.c_str(), make_word_list("a\n"));
  EXPECT_EQ(check.opened, GetParam().opened);
  EXPECT_FALSE(check.complete);
  EXPECT_EQ(check.error, GetParam().error);
  EXPECT_EQ(check.issue_count, 0);
}

INSTANTIATE_TEST_SUITE_P(files, open_failures, testing::ValuesIn(kFailures), case_name());

}  // namespace
