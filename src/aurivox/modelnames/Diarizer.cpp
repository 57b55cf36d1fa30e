/*
 * Caches the two names that end in .mlmodelc, not the bare model names, and returns copies.
 */
#include "aurivox/modelnames/Diarizer.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::Diarizer {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({segmentationFile, embeddingFile});
    return names;
}

}  // namespace aurivox::ModelNames::Diarizer
