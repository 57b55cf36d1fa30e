/*
 * Caches seven names. The encoder entry contains a slash, so it must be treated as a relative
 * path, not a bare name.
 */
#include "aurivox/modelnames/NemotronStreaming.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::NemotronStreaming {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, encoderInt8File, decoderFile, jointFile, decoderJointFile, tokenizer, metadata});
    return names;
}

}  // namespace aurivox::ModelNames::NemotronStreaming
