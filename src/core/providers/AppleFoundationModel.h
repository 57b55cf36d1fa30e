#pragma once

#include "core/providers/ChatModel.h"

namespace mirelo {

// The operating system's on-device language model as a chat model. Each call opens a new
// session with the system text as its instructions (nothing carries over), generates at
// temperature 0.1 up to `maxTokens`, and follows LocalModelReply's discipline. The
// framework's errors pass through unchanged; on Linux every call throws
// platform::foundationmodels::LanguageModelError. Put it in a cascade only when
// FoundationModelsChatModel::isAvailable().
class AppleFoundationModel : public ChatModel {
public:
    AppleFoundationModel() = default;

    using ChatModel::chat;
    // Its "sorted_by" name.
    std::string stampName() const override { return "on-device"; }
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token stop) const override;
};

}  // namespace mirelo
