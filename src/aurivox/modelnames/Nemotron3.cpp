/*
 * Gathers the two .bin assets in a cached set; the weights version and its marker file stay out.
 */
#include "aurivox/modelnames/Nemotron3.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::Nemotron3 {

std::set<std::string> requiredAssets() {
    static const auto names = detail::fileSet({silenceEmbeddingFile, preEncodeProjectionFile});
    return names;
}

}  // namespace aurivox::ModelNames::Nemotron3
