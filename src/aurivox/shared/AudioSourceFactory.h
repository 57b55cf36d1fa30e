#pragma once

#include <cstdint>
#include <string>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/DiskBackedAudioSampleSource.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {
class AVAudioConverter;
class AVAudioFile;
}  // namespace platform::avfoundation
namespace platform::foundation {
class FileHandle;
}

namespace aurivox {

// Builds disk-backed sample sources: an audio file converted block by block straight into a
// temporary file of mono floats, which is then memory-mapped, so the whole decoded signal
// never sits in memory at once (at most one input block of 16,384 frames and one output
// block). Holds nothing but its logger; any thread may use it.
struct AudioSourceFactory {
    struct Result {
        DiskBackedAudioSampleSource source;
        double loadDuration;  // seconds the whole operation took
    };

    AudioSourceFactory();

    // The file's audio, mono at `targetSampleRate`, in "aurivox-streaming-<UUID>.raw" in the
    // temporary folder ($TMPDIR or /tmp; created new, readable by the user only). Every
    // failure is AudioSourceError; the temporary file is removed again when one happens. The
    // caller calls cleanup() on the source once it reads no more samples.
    Result makeDiskBackedSource(const platform::foundation::Url& fileURL, int targetSampleRate) const;

    AppLogger logger;

private:
    static platform::foundation::Url makeTemporaryURL();
    std::int64_t streamConvert(platform::avfoundation::AVAudioFile& audioFile, platform::avfoundation::AVAudioConverter& converter,
                               platform::foundation::FileHandle& handle) const;
};

}  // namespace aurivox
