/*
 * Assembles the model file names each recognizer variant needs. The two fixed sets are built on
 * first use and returned as copies, while the version 3 set depends on the precision and is
 * rebuilt per call.
 */
#include "aurivox/modelnames/ASR.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::ASR {

std::string_view vocabulary(Repo) { return vocabularyFile; }

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, encoderFile, decoderFile, jointFile});
    return names;
}

std::set<std::string> requiredModelsFused() {
    static const auto names = detail::fileSet({preprocessorFile, decoderFile, jointFile});
    return names;
}

std::set<std::string> requiredModelsV3(ParakeetEncoderPrecision precision) {
    return detail::fileSet({preprocessorFile, precision.encoderFileName(), decoderFile, jointV3File});
}

}  // namespace aurivox::ModelNames::ASR
