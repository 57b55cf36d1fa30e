#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/stages/Diarizer.h"

namespace mirelo::testing {

// A diarizer that gives one fixed outcome (or fails with `error`) and keeps what it was asked:
// "<track file name>" or "<track file name> enrolling <self file name>".
class ScriptedDiarizer final : public Diarizer {
public:
    explicit ScriptedDiarizer(DiarizationOutcome outcome, std::string error = {})
        : outcome_(std::move(outcome)), error_(std::move(error)) {}

    DiarizationOutcome diarize(const std::filesystem::path& track,
                               const std::optional<std::filesystem::path>& enrollSelfFrom,
                               std::stop_token) const override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(track.filename().string() +
                             (enrollSelfFrom ? " enrolling " + enrollSelfFrom->filename().string() : ""));
        }
        if (!error_.empty()) throw std::runtime_error(error_);
        return outcome_;
    }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    DiarizationOutcome outcome_;
    std::string error_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

}  // namespace mirelo::testing
