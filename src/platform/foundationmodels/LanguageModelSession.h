#pragma once

#include <stop_token>
#include <string>

#include "platform/foundationmodels/GenerationOptions.h"
#include "platform/foundationmodels/SystemLanguageModel.h"

namespace platform::foundationmodels {

// One conversation with the on-device model, with fixed instructions and no tools.
class LanguageModelSession {
public:
    LanguageModelSession(const SystemLanguageModel& model, std::string instructions);

    const std::string& instructions() const { return instructions_; }

    // The reply's text. Throws LanguageModelError; on Linux always, since no on-device model exists.
    std::string respond(const std::string& prompt, const GenerationOptions& options, std::stop_token stop = {}) const;

private:
    const SystemLanguageModel* model_;
    std::string instructions_;
};

}  // namespace platform::foundationmodels
