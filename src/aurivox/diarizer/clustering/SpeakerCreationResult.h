#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "aurivox/diarizer/clustering/SpeakerCreationParams.h"

namespace aurivox {

// The outcome of validating a speaker creation: the parameters to build it from, or the
// reason it was refused.
class SpeakerCreationResult {
public:
    static SpeakerCreationResult success(SpeakerCreationParams params) {
        return SpeakerCreationResult(std::move(params));
    }
    static SpeakerCreationResult failure(std::string reason) {
        return SpeakerCreationResult(Failure{std::move(reason)});
    }

    bool isSuccess() const { return std::holds_alternative<SpeakerCreationParams>(value_); }
    // The parameters of a success; none for a failure.
    std::optional<SpeakerCreationParams> params() const {
        if (!isSuccess()) return std::nullopt;
        return std::get<SpeakerCreationParams>(value_);
    }
    // The reason of a failure; empty for a success.
    std::string reason() const { return isSuccess() ? std::string() : std::get<Failure>(value_).reason; }

private:
    struct Failure {
        std::string reason;
    };
    explicit SpeakerCreationResult(std::variant<SpeakerCreationParams, Failure> value) : value_(std::move(value)) {}

    std::variant<SpeakerCreationParams, Failure> value_;
};

}  // namespace aurivox
