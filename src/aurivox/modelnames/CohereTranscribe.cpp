/*
 * Keeps two cached sets that differ only in the decoder bundle, so a folder holding one decoder
 * satisfies one set and not the other.
 */
#include "aurivox/modelnames/CohereTranscribe.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::CohereTranscribe {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({encoderCompiledFile, decoderCacheExternalV2CompiledFile, vocab});
    return names;
}

std::set<std::string> requiredModelsLegacy() {
    static const auto names = detail::fileSet({encoderCompiledFile, decoderCacheExternalCompiledFile, vocab});
    return names;
}

}  // namespace aurivox::ModelNames::CohereTranscribe
