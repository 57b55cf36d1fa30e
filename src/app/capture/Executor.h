#pragma once

#include <functional>

namespace mirelo {

// Posts work to its owner's thread (the app binds it to its event loop). The work runs
// later, never inside the call.
using Executor = std::function<void(std::function<void()>)>;

}  // namespace mirelo
