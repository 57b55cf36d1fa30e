#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodVoicePack.h"
#include "platform/foundation/FileIO.h"

namespace aurivox::testing {

// The property every language's text entry points keep (see BrokenTextProperty): phonemes and
// a synthesis of any bytes give their result or the engine's typed error.
inline void expectBrokenTextSpokenOrRefused(ZeziduDodManager& kokoro, unsigned seeds) {
    BrokenTextProperty<ZeziduDodError>::check(seeds, [&](const std::string& text) {
        kokoro.phonemes(text);
        kokoro.synthesizeDetailed(text);
    });
}

// The generated Kokoro stage bundles: "current" (with the flexible-shape marker) and "legacy".
inline std::filesystem::path kokoroModels(const std::string& sub = "") {
    const auto root = std::filesystem::path(AURIVOX_KOKORO_TEST_MODELS);
    return sub.empty() ? root : root / sub;
}

inline constexpr int framesPerToken = 2;
inline constexpr int samplesPerFrame = 600;

// A voice pack whose every value is `level`.
inline ZeziduDodVoicePack uniformPack(float level) {
    return ZeziduDodVoicePack(std::vector<float>(ZeziduDodVoicePack::floatCount, level));
}

// A repository folder the downloader finds complete: the seven bundles of `kind`, vocab.json
// and the English default voice.
inline void placeRepository(const std::filesystem::path& folder, const std::string& kind = "current") {
    std::filesystem::create_directories(folder);
    for (const auto& name : ModelNames::ZeziduDod::requiredCoreMLModels()) {
        std::filesystem::remove_all(folder / name);
        std::filesystem::copy(kokoroModels(kind) / name, folder / name, std::filesystem::copy_options::recursive);
    }
    platform::foundation::FileIO::write(folder / "vocab.json", R"({"a": 1, "b": 2, "c": 3})");
    platform::foundation::FileIO::write(folder / "af_heart.bin", uniformPack(0.5f).binaryData());
}

// The ZeziduDodError that `call` throws; a failure of the test when it throws none.
template <typename Call>
ZeziduDodError errorOf(Call&& call) {
    try {
        call();
    } catch (const ZeziduDodError& error) {
        return error;
    }
    ADD_FAILURE() << "no ZeziduDodError thrown";
    return ZeziduDodError::downloadFailed("none");
}

}  // namespace aurivox::testing
