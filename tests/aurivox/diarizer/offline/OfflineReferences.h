#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::testing {

// The generated offline-diarizer data (make_offline_diarizer_references.py): bundles, PLDA
// parameters and numpy/scipy references.
inline std::filesystem::path offlineDiarizerData() { return AURIVOX_OFFLINE_DIARIZER_DATA; }

inline const platform::foundation::Json& offlineReferences() {
    static const platform::foundation::Json references = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(offlineDiarizerData() / "references.json"));
    return references;
}

}  // namespace aurivox::testing
