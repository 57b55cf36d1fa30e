/*
 * Turns a speaker record into a detached value with a numeric id: the text id is parsed as a
 * number first, and a hash stands in when that fails. The values are copied, so later changes to
 * the speaker do not show in a snapshot already taken.
 */
#include "aurivox/diarizer/clustering/SendableSpeaker.h"

#include <utility>

#include "aurivox/diarizer/clustering/Speaker.h"
#include "aurivox/diarizer/clustering/detail/NumericSpeakerId.h"

namespace aurivox {

namespace {

// FNV-1a over the id's bytes, top bit cleared: non-negative, and the same in every run.
std::int64_t hashedId(const std::string& id) {
    std::uint64_t hash = 14695981039346656037ull;
    // The unsigned type matters for bytes above 127: a signed char would widen with its sign and
    // flip the upper bits of the hash as well.
    for (const unsigned char c : id) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash & 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace

SendableSpeaker::SendableSpeaker(const Speaker& speaker)
    : SendableSpeaker(detail::numericSpeakerId(speaker.id()).value_or(hashedId(speaker.id())), speaker.name,
                      speaker.duration, speaker.currentEmbedding, speaker.createdAt, speaker.updatedAt) {}

SendableSpeaker::SendableSpeaker(std::int64_t id, std::string name, float duration, std::vector<float> mainEmbedding,
                                 platform::foundation::Date createdAt, platform::foundation::Date updatedAt)
    : id_(id),
      name_(std::move(name)),
      duration_(duration),
      mainEmbedding_(std::move(mainEmbedding)),
      createdAt_(createdAt),
      updatedAt_(updatedAt) {}

std::string SendableSpeaker::label() const { return name_.empty() ? "Speaker #" + std::to_string(id_) : name_; }

}  // namespace aurivox
