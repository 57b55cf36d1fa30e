#pragma once

#include <memory>
#include <vector>

#include "core/providers/ChatModel.h"

namespace mirelo {

// Several chat models tried one after another, on the caller's thread, in list order: the
// first non-blank reply wins and is returned exactly as given. Errors and blank replies fall
// through to the next model; only the most recent error is thrown, and only when no model
// answered. With no error and no answer, a JSON request gets
// {"destination":"","confidence":0} and any other request the empty text.
//
// When the caller's own stop token fires, no further model is asked and CancellationError is
// thrown (unless the model being asked still answered). A cancellation a model raises for its
// own reasons, with the caller's token untouched, falls through like any other error.
//
// Immutable; adds no time-out and logs nothing.
class CascadingChatModel : public ChatModel {
public:
    using Models = std::vector<std::shared_ptr<const ChatModel>>;

    static constexpr const char* fallbackJSON = R"({"destination":"","confidence":0})";

    explicit CascadingChatModel(Models models) : models_(std::move(models)) {}

    const Models& models() const { return models_; }

    using ChatModel::chat;
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token stop) const override;
    // The winning member's answer; the fallback text names no model.
    Answer answer(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                  std::stop_token stop) const override;

private:
    Models models_;
};

}  // namespace mirelo
