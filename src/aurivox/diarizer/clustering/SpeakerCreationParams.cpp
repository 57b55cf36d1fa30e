/*
 * Fills a plain record of speaker values, deriving only the name when none is given.
 */
#include "aurivox/diarizer/clustering/SpeakerCreationParams.h"

#include <utility>

namespace aurivox {

// The fallback name reads this->id because the parameter has been moved from by then; it relies on
// id being declared before name.
SpeakerCreationParams::SpeakerCreationParams(std::string id, std::optional<std::string> name, float duration,
                                             std::vector<float> embedding, platform::foundation::Date createdAt,
                                             platform::foundation::Date updatedAt)
    : id(std::move(id)),
      name(name ? std::move(*name) : "Speaker " + this->id),
      duration(duration),
      embedding(std::move(embedding)),
      createdAt(createdAt),
      updatedAt(updatedAt) {}

}  // namespace aurivox
