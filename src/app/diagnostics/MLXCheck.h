#pragma once

#include <string>

namespace mirelo {

// The built-in model check: loads the built-in chat model and asks it one question.
// Prints its lines on standard output and answers the process's exit status; the entry exits
// with it.
class MLXCheck {
public:
    static int perform();
};

}  // namespace mirelo
