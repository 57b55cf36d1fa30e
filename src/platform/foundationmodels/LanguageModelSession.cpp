/*
 * Holds the model's address and the instructions, and answers each respond() call by throwing,
 * without looking at the prompt, options or stop token. The session does not own the model.
 */
#include "platform/foundationmodels/LanguageModelSession.h"

#include "platform/foundationmodels/LanguageModelError.h"

namespace platform::foundationmodels {

LanguageModelSession::LanguageModelSession(const SystemLanguageModel& model, std::string instructions)
    : model_(&model), instructions_(std::move(instructions)) {}

std::string LanguageModelSession::respond(const std::string&, const GenerationOptions&, std::stop_token) const {
    (void)model_;
    throw LanguageModelError("The on-device language model is not available on Linux");
}

}  // namespace platform::foundationmodels
