#pragma once

#include <optional>

#include "platform/foundation/Url.h"

namespace mirelo {

// The loudest sample of an audio file, read through the platform's audio file reader. Tells a
// file that holds only silence from one that was heard, without decoding more than needed:
// the read stops at the first sample at or above `enough`. Blocking file work; any thread.
class AudioPeak {
public:
    // The largest magnitude of any sample of any channel (or the first that reaches `enough`);
    // 0 for a file without frames; none when the file cannot be opened or read as audio.
    static std::optional<float> of(const platform::foundation::Url& file, float enough);
};

}  // namespace mirelo
