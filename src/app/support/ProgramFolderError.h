#pragma once

#include <stdexcept>
#include <string>

namespace mirelo {

// A program folder that could not be copied or put in place; what() is the sentence the user
// is shown.
class ProgramFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace mirelo
