#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/providers/ChatModel.h"

namespace mirelo::testing {

// A chat model that answers from a script and keeps every request it was sent.
class ScriptedChatModel : public ChatModel {
public:
    struct Request {
        std::string system;
        std::string user;
        bool jsonFormat = false;
        int maxTokens = 0;
    };
    // Returns the reply for a request, or throws to fail it.
    using Answer = std::function<std::string(const Request&)>;

    explicit ScriptedChatModel(Answer answer) : answer_(std::move(answer)) {}

    // Every request gets the same reply.
    static std::shared_ptr<ScriptedChatModel> replying(std::string reply) {
        return std::make_shared<ScriptedChatModel>([reply = std::move(reply)](const Request&) { return reply; });
    }
    // Every request fails with std::runtime_error(message).
    static std::shared_ptr<ScriptedChatModel> failing(std::string message) {
        return std::make_shared<ScriptedChatModel>(
            [message = std::move(message)](const Request&) -> std::string { throw std::runtime_error(message); });
    }

    using ChatModel::chat;
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token) const override {
        Request request{system, user, jsonFormat, maxTokens};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        return answer_(request);
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    Answer answer_;
    mutable std::mutex mutex_;
    mutable std::vector<Request> requests_;
};

}  // namespace mirelo::testing
