#pragma once

#include <iostream>
#include <memory>

#include "core/providers/ChatModel.h"

namespace mirelo {

// The built-in model check: asks the built-in chat model one tiny question ("Say OK.", at
// most 16 tokens, after the system text "You are terse.") and prints its reply, whatever it
// says. Statuses: 0 a reply came; 3 the model could not run, load, download or answer. On
// Linux the built-in runtime has no backend, so the check fails at once, before any download.
class MLXCheck {
public:
    static constexpr const char* systemPrompt = "You are terse.";
    static constexpr const char* userPrompt = "Say OK.";
    static constexpr int maxTokens = 16;

    struct Options {
        std::ostream* out = &std::cout;
        // The model asked; none: the built-in model with its default identifier.
        std::shared_ptr<const ChatModel> model;
    };

    static int perform();
    static int perform(Options options);
};

}  // namespace mirelo
