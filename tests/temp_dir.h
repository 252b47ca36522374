// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct temp_dir {
  std::string path;
};

// Creates a new empty directory under $TMPDIR (or /tmp).
temp_dir make_temp_dir();

// Removes the directory and everything below it.
void remove_temp_dir(const temp_dir& dir);

// Writes `bytes` to `path`, replacing what was there.
void write_file(const std::string& path, const std::string& bytes);

// A test that runs in a directory of its own, `dir_`, removed afterwards
// however the test ends (a failed ASSERT included). `Base` is testing::Test
// or a testing::TestWithParam.
template <typename Base>
class in_temp_dir_of : public Base {
 protected:
  void SetUp() override { dir_ = make_temp_dir(); }
  void TearDown() override { remove_temp_dir(dir_); }
  temp_dir dir_;
};
template <typename Param>
using in_temp_dir = in_temp_dir_of<testing::TestWithParam<Param>>;
using temp_dir_test = in_temp_dir_of<testing::Test>;
