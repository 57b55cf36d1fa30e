/*
 * Lists six bundles, so a folder with only one precision of encoder or decoder does not cover the
 * set.
 */
#include "aurivox/modelnames/ParaformerZh.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::ParaformerZh {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, encoderFile, encoderInt8File, cifAlphasFile, decoderFile, decoderInt8File});
    return names;
}

}  // namespace aurivox::ModelNames::ParaformerZh
