#pragma once

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/stages/Transcriber.h"

namespace mirelo::testing {

// A recogniser that answers from a script keyed by file name and keeps the order of the
// files it was asked for. A file with an error fails with std::runtime_error(error); an
// unknown file gives no segments.
class ScriptedTranscriber final : public Transcriber {
public:
    struct Answer {
        std::vector<TranscribedSegment> segments;
        std::string error;  // not empty: fail with this text
    };

    explicit ScriptedTranscriber(std::map<std::string, Answer> script) : script_(std::move(script)) {}

    std::string transcribe(const std::filesystem::path& audioURL, const std::string& model,
                           std::stop_token stop) const override {
        std::string text;
        for (const auto& segment : transcribeSegments(audioURL, model, stop)) text += (text.empty() ? "" : " ") + segment.text;
        return text;
    }

    std::vector<TranscribedSegment> transcribeSegments(const std::filesystem::path& audioURL, const std::string& model,
                                                       std::stop_token) const override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(audioURL.filename().string() + " " + model);
        }
        auto found = script_.find(audioURL.filename().string());
        if (found == script_.end()) return {};
        if (!found->second.error.empty()) throw std::runtime_error(found->second.error);
        return found->second.segments;
    }

    // "<file name> <model>" per call, in order.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::map<std::string, Answer> script_;
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

}  // namespace mirelo::testing
