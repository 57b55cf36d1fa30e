#pragma once

#include <stdexcept>

namespace platform::foundation {

// A regular-expression pattern that ICU cannot compile.
class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::foundation
