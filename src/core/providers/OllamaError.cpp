/*
 * Makes the two server errors, each factory fixing the kind, status and message together.
 */
#include "core/providers/OllamaError.h"

#include <string>

namespace mirelo {

OllamaError::OllamaError(Kind kind, int status, const char* text)
    : std::runtime_error(text), kind_(kind), status_(status) {}

OllamaError OllamaError::badResponse(int status) {
    const std::string text = "Ollama returned HTTP " + std::to_string(status);
    // The exception base copies the text, so the local string may end with this call.
    return OllamaError(Kind::badResponse, status, text.c_str());
}

OllamaError OllamaError::malformed() {
    return OllamaError(Kind::malformed, 0, "Ollama response was not in the expected shape");
}

}  // namespace mirelo
