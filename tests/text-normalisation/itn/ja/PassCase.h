#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace veve::testing {

// One row of a whole-text pass's table: the text and what the pass makes of it.
struct PassCase {
    std::string text;
    std::string written;
};

inline void PrintTo(const PassCase& c, std::ostream* out) { *out << '"' << c.text << "\" -> \"" << c.written << '"'; }

class PassTable : public ::testing::TestWithParam<PassCase> {};

}  // namespace veve::testing
