#pragma once

#include "platform/foundation/Url.h"

namespace aurivox {

// Where the diarizer's two models lie. Nothing in the system builds or reads one; it is part
// of the package's public surface.
struct ModelPaths {
    platform::foundation::Url segmentationPath;
    platform::foundation::Url embeddingPath;
};

}  // namespace aurivox
