#pragma once

#include <functional>

namespace platform::foundation {

// Posts a piece of work to its owner's thread (the app binds it to its event loop). The work
// runs later, never inside the call, in the order it was posted. Callable from any thread.
using Executor = std::function<void(std::function<void()>)>;

}  // namespace platform::foundation
