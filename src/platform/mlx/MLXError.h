#pragma once

#include <stdexcept>

namespace platform::mlx {

// What the local language-model runtime cannot do: load a model or generate a reply.
class MLXError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::mlx
