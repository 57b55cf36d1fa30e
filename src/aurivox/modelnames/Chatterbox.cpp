/*
 * Builds the four bundle names into a set on the first call and returns a copy each time.
 */
#include "aurivox/modelnames/Chatterbox.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::Chatterbox {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({prefillFile, decodeFile, flowFile, vocoderFile});
    return names;
}

}  // namespace aurivox::ModelNames::Chatterbox
