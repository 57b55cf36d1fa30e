#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// What the diarizer adapters' tests share: the process's support folder (MIRELO_SUPPORT_DIR,
// set before anything reads it, so speakers.json lies in a temporary folder), an empty voice
// file at the start of every test, a models folder of its own per test (XDG_DATA_HOME) into
// which the generated stand-in bundles are placed under the diarizer's names, and espeak-ng
// speech cut to the length a test needs.
class DiarizerTestBed {
public:
    DiarizerTestBed();
    ~DiarizerTestBed();

    // The support folder of this test process.
    static const std::filesystem::path& supportFolder();

    // The diarizer's cache folder under this test's XDG_DATA_HOME.
    std::filesystem::path cache() const;
    // Places the generated bundles ("segmentation", "embedding" or both) at the pinned revision.
    void placeModels(bool segmentation = true, bool embedding = true) const;
    // The generated bundle folder of that name.
    static std::filesystem::path generated(const std::string& bundle);

    // espeak-ng speech of the voice, its own silence trimmed, padded with `lead` seconds of
    // silence before and cut or padded to exactly `seconds`; 16 kHz mono WAV. The name picks
    // the sentence.
    std::filesystem::path turn(const std::string& name, const std::string& voice, double seconds,
                               double lead = 0.5) const;
    // The voice in the file as the stand-in embedding model hears it (16 kHz, the first 10 s).
    static std::vector<float> voiceOf(const std::filesystem::path& wav);
    // The files one after another into one WAV.
    std::filesystem::path joined(const std::string& name, const std::vector<std::filesystem::path>& parts) const;

    TempDir temp;

private:
    ScopedEnv data_;
};

// Sentences long enough to fill a 10 s chunk; any index picks one.
std::string longSentence(int index);

}  // namespace mirelo::testing
