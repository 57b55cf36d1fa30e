#pragma once

#include <string>

namespace platform::mlx {

// Which model to load: a model-hub repository at a revision.
struct ModelConfiguration {
    std::string id;
    std::string revision = "main";

    bool operator==(const ModelConfiguration&) const = default;
};

}  // namespace platform::mlx
