#pragma once

#include <optional>
#include <string_view>

namespace mirelo {

// Which chat model is tried first: ollama puts the local model server at the head of the
// cascade; appleOnDevice leaves it out.
enum class LLMProvider { appleOnDevice, ollama };

// The case name, which is also the JSON form.
std::string_view rawValue(LLMProvider value);
// Exact and case-sensitive; no value for any other text.
std::optional<LLMProvider> llmProvider(std::string_view raw);

}  // namespace mirelo
