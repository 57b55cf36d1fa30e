/*
 * Builds the error's what() text from a fixed headline per layer.
 */
#include "fst/GrammarFormatError.h"

namespace veve::fst {

// The parameter is passed to headline because layer_ is initialised after the base.
GrammarFormatError::GrammarFormatError(Layer layer, const std::string& detail)
    : std::runtime_error(std::string(headline(layer)) + ": " + detail), layer_(layer) {}

const char* GrammarFormatError::headline(Layer layer) {
    return layer == Layer::gzip ? "bundled grammar is valid gzip" : "bundled grammar is valid OpenFST binary";
}

}  // namespace veve::fst
