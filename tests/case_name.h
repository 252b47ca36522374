// Names the instances of a parameterised test after their cases' `name`, so
// that a failure says which case it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct case_name {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};
