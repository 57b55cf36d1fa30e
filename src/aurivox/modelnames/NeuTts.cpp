/*
 * Collects the prefill, decode and codec bundles once, then hands each caller its own copy.
 */
#include "aurivox/modelnames/NeuTts.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::NeuTts {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({prefillFile, decodeFile, codecFile});
    return names;
}

}  // namespace aurivox::ModelNames::NeuTts
