#pragma once

#include <stop_token>
#include <string>

namespace mirelo {

// The one contract every language-model use goes through: instructions, a request, whether
// the caller will parse the reply as one JSON object, and the largest reply it wants (in the
// model's tokens). The stages and the live overlay hold a ChatModel and never know which
// model answers.
//
// chat() blocks its calling thread until the reply is there and may throw. Implementations
// are immutable or serialise themselves, so one model may serve several threads at once.
// `stop` is the caller's cancellation (a stage time-out, say): a model should give up soon
// after it fires, throwing platform::foundation::CancellationError.
class ChatModel {
public:
    static constexpr int defaultMaxTokens = 1024;

    virtual ~ChatModel() = default;

    virtual std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                             std::stop_token stop) const = 0;

    // A reply and the name of the model that gave it, as a filed note's "sorted_by" names it.
    struct Answer {
        std::string reply;
        std::string answeredBy;  // empty: a model with no name of its own
    };
    // The name this model stamps on what it decided; empty by default.
    virtual std::string stampName() const { return {}; }
    // chat(), telling which model answered: a cascade names the member whose reply won.
    virtual Answer answer(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                          std::stop_token stop) const {
        return {chat(system, user, jsonFormat, maxTokens, std::move(stop)), stampName()};
    }

    // The same call with the contract's default limit of 1024 tokens.
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat,
                     std::stop_token stop = {}) const {
        return chat(system, user, jsonFormat, defaultMaxTokens, std::move(stop));
    }
};

}  // namespace mirelo
