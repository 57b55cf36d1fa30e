#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace aurivox {

// A voice style file as it is written: two style matrices, "style_ttl" (text-to-latent, for the
// text encoder and the vector estimator) and "style_dp" (for the duration predictor). Other
// keys are ignored; the record encodes back with the same keys.
struct Supertonic3VoiceStyleData {
    struct Component {
        std::vector<std::vector<std::vector<double>>> data;  // "data", outermost index first
        std::vector<std::int64_t> dims;                      // "dims", the shape of the data
        std::string type;                                    // "type", read and not interpreted

        bool operator==(const Component&) const = default;
    };

    Component styleTtl;
    Component styleDp;

    // Every key required, "data" three levels of numbers, "dims" integers, "type" a text; throws
    // platform::foundation::JsonError naming what is wrong.
    static Supertonic3VoiceStyleData fromJson(const platform::foundation::Json& json);
    platform::foundation::Json toJson() const;

    bool operator==(const Supertonic3VoiceStyleData&) const = default;
};

}  // namespace aurivox
