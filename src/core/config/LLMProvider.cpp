/*
 * Maps each provider to its name and back. Both functions must agree on the names, or a written
 * value would not read back.
 */
#include "core/config/LLMProvider.h"

namespace mirelo {

std::string_view rawValue(LLMProvider value) {
    switch (value) {
        case LLMProvider::appleOnDevice: return "appleOnDevice";
        case LLMProvider::ollama: return "ollama";
    }
    return "";
}

std::optional<LLMProvider> llmProvider(std::string_view raw) {
    if (raw == "appleOnDevice") return LLMProvider::appleOnDevice;
    if (raw == "ollama") return LLMProvider::ollama;
    return std::nullopt;
}

}  // namespace mirelo
