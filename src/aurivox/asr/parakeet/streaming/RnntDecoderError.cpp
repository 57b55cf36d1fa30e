/*
 * Builds the error that names a model output the RNNT decoder could not read.
 */
#include "aurivox/asr/parakeet/streaming/RnntDecoderError.h"

namespace aurivox {

// The base class is initialised first, so the message copies the name before name_ takes it over.
RnntDecoderError::RnntDecoderError(Case errorCase, std::string name)
    : std::runtime_error("RNNT decoder missing expected output: " + name), case_(errorCase), name_(std::move(name)) {}

RnntDecoderError RnntDecoderError::missingOutput(std::string name) {
    return RnntDecoderError(Case::missingOutput, std::move(name));
}

}  // namespace aurivox
