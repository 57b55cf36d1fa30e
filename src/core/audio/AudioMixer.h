#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"

namespace platform::avfoundation {
class AVMutableComposition;
}

namespace mirelo {

// New audio files made from existing ones: clips laid out on one timeline (`assemble`), one
// stretch cut out of a file (`clip`), files played over each other (`mix`). Every output is
// AAC in an MPEG-4 audio file (.m4a), written whole under a staged name beside the output
// location (StagedName) and then renamed there, replacing any file that was there. So the
// output's name only ever holds a whole file: an export cut short by a quit or a crash leaves
// at most a staged file, which the start-up sweep removes.
//
// Each operation reports what it did, or why it gave up, as one or more lines beginning
// "mixer: " through `log`, and never throws: failure is an absent result (a failed export
// leaves nothing of its own, and a file that was at the output location stays as it was).
// Operations keep no state; several may run at once on different threads,
// each with its own output location. Each blocks its calling thread until the file is
// written; `log` is called on that thread.
class AudioMixer {
public:
    using LogCallback = std::function<void(std::string)>;

    // One clip on the output timeline: the source file and the second at which it begins.
    struct Placement {
        platform::foundation::Url url;
        double at = 0;
    };

    // Lays the clips out in order of `at` (equal offsets keep their order) on one track, each
    // whole clip at max(at, 0) seconds; gaps stay silent. Unreadable or empty sources are left
    // out. A clip that starts inside an earlier one splits it: the rest of the earlier clip
    // follows after the inserted one, so nothing is lost or summed.
    static std::optional<platform::foundation::Url> assemble(const std::vector<Placement>& placements,
                                                             const platform::foundation::Url& output, const LogCallback& log);
    // Cuts `seconds` seconds from `from` (both kept within the source) into the output.
    static std::optional<platform::foundation::Url> clip(const platform::foundation::Url& source, double from, double seconds,
                                                         const platform::foundation::Url& output, const LogCallback& log);
    // Plays every readable source from time zero and writes their sum, with no gain change,
    // as long as the longest source.
    static std::optional<platform::foundation::Url> mix(const std::vector<platform::foundation::Url>& sources,
                                                        const platform::foundation::Url& output, const LogCallback& log);

private:
    // Writes the composition to `output`; `label` is what the success line reports.
    static std::optional<platform::foundation::Url> exportComposition(const platform::avfoundation::AVMutableComposition& composition,
                                                                      const platform::foundation::Url& output,
                                                                      const std::string& label, const LogCallback& log);
};

}  // namespace mirelo
