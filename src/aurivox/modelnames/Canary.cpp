#include "aurivox/modelnames/Canary.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::Canary {

std::set<std::string> requiredModels(CanaryPrecision precision) {
    std::string_view encoderStem = encoderInt4;
    std::string_view decoderStem = decoderInt4;
    switch (precision) {
        case CanaryPrecision::fp16:
            encoderStem = encoder;
            decoderStem = decoder;
            break;
        case CanaryPrecision::int8:
            encoderStem = encoderInt8;
            decoderStem = decoderInt8;
            break;
        case CanaryPrecision::int4: break;
    }
    auto names = detail::fileSet({preprocessorFile, projectionFile, vocabularyFile});
    names.insert(std::string(encoderStem) + ".mlmodelc");
    names.insert(std::string(decoderStem) + ".mlmodelc");
    return names;
}

}  // namespace aurivox::ModelNames::Canary
