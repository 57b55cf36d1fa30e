#include "core/providers/AppleFoundationModel.h"

#include "core/providers/LocalModelReply.h"
#include "platform/foundationmodels/LanguageModelSession.h"

namespace mirelo {

using namespace platform::foundationmodels;

std::string AppleFoundationModel::chat(const std::string& system, const std::string& user, bool jsonFormat,
                                       int maxTokens, std::stop_token stop) const {
    const LanguageModelSession session(SystemLanguageModel::defaultModel(), system);
    GenerationOptions options;
    options.temperature = 0.1;
    options.maximumResponseTokens = maxTokens;
    const std::string reply = session.respond(LocalModelReply::prompt(user, jsonFormat), options, std::move(stop));
    return LocalModelReply::finished(reply, jsonFormat);
}

}  // namespace mirelo
