#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace aurivox {

class Speaker;

// A read-only snapshot of a speaker for display and for handing between threads.
class SendableSpeaker {
public:
    // The id is the speaker's id when that reads as a decimal 64-bit integer ("12", "+12",
    // "007", "-3"), otherwise a non-negative hash of it that stays the same while the
    // program runs.
    explicit SendableSpeaker(const Speaker& speaker);
    SendableSpeaker(std::int64_t id, std::string name, float duration, std::vector<float> mainEmbedding,
                    platform::foundation::Date createdAt, platform::foundation::Date updatedAt);

    std::int64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    float duration() const { return duration_; }
    const std::vector<float>& mainEmbedding() const { return mainEmbedding_; }
    platform::foundation::Date createdAt() const { return createdAt_; }
    platform::foundation::Date updatedAt() const { return updatedAt_; }

    // The name, or "Speaker #<id>" when the name is empty.
    std::string label() const;

    // Equal when id and name are.
    bool operator==(const SendableSpeaker& other) const { return id_ == other.id_ && name_ == other.name_; }

private:
    std::int64_t id_;
    std::string name_;
    float duration_;
    std::vector<float> mainEmbedding_;
    platform::foundation::Date createdAt_;
    platform::foundation::Date updatedAt_;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::SendableSpeaker> {
    size_t operator()(const aurivox::SendableSpeaker& speaker) const noexcept {
        return std::hash<std::int64_t>()(speaker.id());
    }
};
