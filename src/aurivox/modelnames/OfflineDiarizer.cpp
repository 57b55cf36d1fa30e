/*
 * Caches four compiled models and one JSON parameter file; the ...Path constants would yield the
 * same set.
 */
#include "aurivox/modelnames/OfflineDiarizer.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::OfflineDiarizer {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({segmentationFile, fbankFile, embeddingFile, pldaRhoFile, pldaParameters});
    return names;
}

}  // namespace aurivox::ModelNames::OfflineDiarizer
