// spellcheck-list -r over trees that a walk by whole paths gets wrong: a
// file below a path longer than the system opens at once, more directories
// deep than the run may hold open, a directory that is one of those it is
// below (a bind mount of a parent, or a link to one, which a Windows build
// meets as a reparse point), and a file whose name is "-": exact standard
// output, exact standard error and the exit status of each.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/list_cases.h"
#include "tests/temp_dir.h"

namespace {

const std::string kWarning = ": warning: recursive directory loop\n";

// The same names as a Windows build writes them: it puts '\' between a
// directory's name and the names below it. No word and no operand here holds
// a '/', so that is every '/'.
std::string as_written(std::string names) {
  if (windows) std::replace(names.begin(), names.end(), '/', '\\');
  return render_expected(names);
}

void check_run(const run_result& r, const std::string& expected_stdout,
               const std::string& expected_stderr, int status) {
  ASSERT_FALSE(r.timed_out) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(r.wait_status)) << "ended by signal " << WTERMSIG(r.wait_status);
  EXPECT_EQ(WEXITSTATUS(r.wait_status), status);
  EXPECT_EQ(r.out, as_written(expected_stdout));
  EXPECT_EQ(r.err, as_written(expected_stderr));
}

// ---------------------------------------------------------------------------
// A file 200 directories down, below a path of 6,205 bytes, where Linux opens
// no path longer than 4,095; and, on the way down, files that are listed
// once the walk climbs back past directories it closed, with the run allowed
// 64 descriptors, fewer than the directories on the path.

constexpr int kDepth = 200;
const std::string kLevel(30, 'd');

// Makes `levels` directories named kLevel, each in the one before, from
// `top` down, each opened from the one it is in (mkdir() of the whole path
// would fail); `files` are (level, name) pairs to put in, each holding "zz".
void make_deep_tree(const std::string& top, int levels,
                    const std::vector<std::pair<int, std::string>>& files) {
  ASSERT_EQ(mkdir(top.c_str(), 0755), 0) << std::strerror(errno);
  int at = open(top.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0) << std::strerror(errno);
  for (int level = 0; level <= levels; ++level) {
    for (const auto& [in, name] : files) {
      if (in != level) continue;
      const int file = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(file, 0) << std::strerror(errno);
      ASSERT_EQ(write(file, "zz\n", 3), 3);
      close(file);
    }
    if (level == levels) break;
    ASSERT_EQ(mkdirat(at, kLevel.c_str(), 0755), 0) << std::strerror(errno);
    const int below = openat(at, kLevel.c_str(), O_RDONLY | O_DIRECTORY);
    close(at);
    ASSERT_GE(below, 0) << std::strerror(errno);
    at = below;
  }
  close(at);
}

std::string deep_path(int level) {
  std::string path = "tree/";
  for (int k = 0; k < level; ++k) path += kLevel + "/";
  return path;
}

class walk_depth : public in_temp_dir<only_where> {};

TEST_P(walk_depth, reaches_every_file_at_any_depth) {
  make_fixture(dir_.path, file("Dictionary.txt", "hello\n"));
  ASSERT_NO_FATAL_FAILURE(make_deep_tree(
      dir_.path + "/tree", kDepth, {{0, "z.txt"}, {20, "z.txt"}, {150, "z.txt"}, {kDepth, "end.txt"}}));
  ASSERT_GT(deep_path(kDepth).size(), 6000u);
  // A directory's name sorts as if a '/' followed it: "ddd/" before "z.txt".
  const std::string expected = deep_path(kDepth) + "end.txt:zz\n" + deep_path(150) + "z.txt:zz\n" +
                               deep_path(20) + "z.txt:zz\n" + deep_path(0) + "z.txt:zz\n";
  check_run(run_in_shell(dir_.path, "deep", "ulimit -n 64 && exec \"$@\" -r tree"), expected, "", 1);
}

// Wine opens every file by its whole Unix path, which Linux takes up to 4,095
// bytes: a Windows build meets the limit there, not in itself.
INSTANTIATE_TEST_SUITE_P(, walk_depth,
                         testing::ValuesIn(instance_where(!list_program_path.empty() && !windows,
                                                          "native")),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(walk_depth);

// ---------------------------------------------------------------------------
// A loop: tree/child/loop is tree itself, bind-mounted there. As grep does,
// the walk warns of it (unless -s), does not walk it again, and goes on; the
// warning leaves the exit status as it would be without it. Only the
// directories on the path to a directory count: below "child", "loop" is
// tree, which is not on that path, and walked; its "child" is then the root
// again.

struct loop_case {
  const char* name;
  std::string script;
  std::string expected_stdout;
  std::string expected_stderr;
  int status;
};

void PrintTo(const loop_case& c, std::ostream* os) { *os << c.name; }

const std::string kLoopListing = "tree/a.txt:zz\ntree/child/b.txt:yy\ntree/child/z.txt:ww\n";

const loop_case kLoopCases[] = {
    {"warned_of_and_walked_past", "exec \"$@\" -r tree", kLoopListing,
     "spellcheck-list: tree/child/loop" + kWarning, 1},
    {"said_nothing_of_with_no_messages", "exec \"$@\" -rs tree", kLoopListing, "", 1},
    {"no_error_in_the_status", "exec \"$@\" -r -d words.txt tree", "",
     "spellcheck-list: tree/child/loop" + kWarning, 0},
    {"counted", "exec \"$@\" -rc tree", "tree/a.txt:1\ntree/child/b.txt:1\ntree/child/z.txt:1\n",
     "spellcheck-list: tree/child/loop" + kWarning, 1},
    {"only_on_the_path", "cd tree && exec \"$@\" -d ../Dictionary.txt -r child",
     "child/b.txt:yy\nchild/loop/a.txt:zz\nchild/z.txt:ww\n",
     "spellcheck-list: child/loop/child" + kWarning, 1},
};

// Mounts `source` on `target` for as long as it lives, however the test ends.
class bind_mount {
 public:
  bind_mount(const std::string& source, const std::string& target) : target_(target) {
    mounted_ = mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
    error_ = errno;
  }
  ~bind_mount() {
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
  }
  bind_mount(const bind_mount&) = delete;
  bind_mount& operator=(const bind_mount&) = delete;
  bool mounted() const { return mounted_; }
  int error() const { return error_; }

 private:
  std::string target_;
  bool mounted_ = false;
  int error_ = 0;
};

class walk_loop : public in_temp_dir<loop_case> {};

TEST_P(walk_loop, warned_of_and_not_walked) {
  const loop_case& c = GetParam();
  for (const fixture& f :
       {kDictionary, file("words.txt", "zz\nyy\nww\n"), directory("tree"), file("tree/a.txt", "zz\n"),
        directory("tree/child"), file("tree/child/b.txt", "yy\n"), directory("tree/child/loop"),
        file("tree/child/z.txt", "ww\n")})
    make_fixture(dir_.path, f);
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  // Unmounted before the directory is removed: removing through the loop
  // would remove the tree's own files.
  const bind_mount loop(dir_.path + "/tree", dir_.path + "/tree/child/loop");
  if (!loop.mounted())
    GTEST_SKIP() << "no bind mount here (" << std::strerror(loop.error()) << ")";
  check_run(run_in_shell(dir_.path, c.name, c.script), c.expected_stdout, c.expected_stderr,
            c.status);
}

INSTANTIATE_TEST_SUITE_P(cases, walk_loop,
                         testing::ValuesIn(cases_where(kLoopCases,
                                                       [](const loop_case&) {
                                                         return !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(walk_loop);

// ---------------------------------------------------------------------------
// Trees with what only a walk by names would read wrongly.

const shell_case kTreeCases[] = {
    // A link to the directory above, and one to a directory outside: neither
    // is followed. Wine shows a Unix link to a directory as a directory that
    // is a reparse point (with no tag), and as that directory's own file
    // index, so a Windows build sees the loop only if it enters one.
    {"links_to_directories_not_followed",
     {kDictionary, directory("tree"), file("tree/a.txt", "zz\n"), directory("tree/sub"),
      file("tree/sub/b.txt", "yy\n"), symlink_to("tree/sub/up", ".."), directory("elsewhere"),
      file("elsewhere/e.txt", "vv\n"), symlink_to("tree/sub/out", "../../elsewhere")},
     "exec \"$@\" -r tree", "tree/a.txt:zz\ntree/sub/b.txt:yy\n", "", 1},
    // A file named "-" in the working directory is that file, not standard
    // input.
    {"a_file_named_dash",
     {kDictionary, directory("tree"), file("tree/-", "zz\n"), file("tree/a.txt", "yy\n")},
     "cd tree && exec \"$@\" -d ../Dictionary.txt -r", "-:zz\na.txt:yy\n", "", 1},
};

class walk_tree : public in_temp_dir<shell_case> {};

TEST_P(walk_tree, output_and_status) {
  const shell_case& c = GetParam();
  for (const fixture& f : c.files) make_fixture(dir_.path, f);
  check_run(run_in_shell(dir_.path, c.name, c.script), c.expected_stdout, c.expected_stderr,
            c.status);
}

INSTANTIATE_TEST_SUITE_P(cases, walk_tree,
                         testing::ValuesIn(cases_where(kTreeCases,
                                                       [](const shell_case&) {
                                                         return !list_program_path.empty();
                                                       })),
                         case_name());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(walk_tree);

}  // namespace
