// Parameterised tests over the table of jobs.

#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quendal::test {

// A job's name as gtest accepts it.
inline std::string TestNameOf(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

}  // namespace quendal::test
