#pragma once

#include <exception>
#include <string>

namespace platform::foundation {

// The user-facing text of a caught error, for messages that quote an underlying failure:
// what() of a std::exception, or a generic sentence for anything else (and for no error).
std::string localizedDescription(const std::exception_ptr& error);

}  // namespace platform::foundation
