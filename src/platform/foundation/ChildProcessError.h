#pragma once

#include <stdexcept>

namespace platform::foundation {

// A child process could not be started; what() is the system's reason, naming the program
// or folder that failed ("could not run “/no/such”: No such file or directory").
class ChildProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::foundation
