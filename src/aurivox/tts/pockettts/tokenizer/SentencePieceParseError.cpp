/*
 * Builds the parse exception by turning its case into the fixed text that what() returns, while
 * the case itself stays readable through the accessor.
 */
#include "aurivox/tts/pockettts/tokenizer/SentencePieceParseError.h"

namespace aurivox::SentencePieceProto {
namespace {

const char* caseName(ParseError::Case errorCase) {
    switch (errorCase) {
        case ParseError::Case::invalidData: return "invalidData";
        case ParseError::Case::unexpectedEnd: return "unexpectedEnd";
        case ParseError::Case::invalidUtf8: return "invalidUtf8";
    }
    // Reached only by a value outside the enumerators; the function must still return a valid
    // string.
    return "invalidData";
}

}  // namespace

ParseError::ParseError(Case errorCase) : std::runtime_error(caseName(errorCase)), case_(errorCase) {}

}  // namespace aurivox::SentencePieceProto
