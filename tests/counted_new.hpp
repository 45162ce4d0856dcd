// How many times the test process has allocated with operator new, for rows that read without.
#pragma once

#include <cstddef>

namespace test {

std::size_t allocations();

}  // namespace test
