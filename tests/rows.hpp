// One shape for every table of rows: a row struct that prints as what it is, a suite over it,
// and `test::row_name` naming each row's test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support.hpp"

namespace test {

// A row's test name: its place in its table, then the words its PrintTo shows. The place keeps
// two rows of the same words apart.
struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row>& info) const {
    const std::string words = testing::PrintToString(info.param);
    return std::to_string(info.index) + "_" + test_name(std::string_view(words).substr(0, 80));
  }
};
inline constexpr RowName row_name{};

}  // namespace test
