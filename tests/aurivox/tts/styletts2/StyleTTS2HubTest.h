/*
 * Gives the StyleTTS 2 suites a local hub and known folders. The serve methods register files with
 * the inherited `files` server, a test then triggers a load, and `requested` searches the paths
 * that were asked for. Until a serve method is called, this fixture offers the hub nothing.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "aurivox/modelnames/StyleTTS2.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/styletts2/StyleTTS2TestSupport.h"
#include "support/ScopedEnv.h"

namespace aurivox::testing {

// The synthetic hub serving "Orvella/StyleTTS-2-coreml" below its sub path (the eight default
// bundles and the six bucket bundles) and the kokoro repository's G2P files and lexicon; the
// synthesis cache root is the test's home/.cache/aurivox.
class StyleTTS2HubTest : public RepositoryHubTest {
protected:
    static constexpr const char* styleRepo = "Orvella/StyleTTS-2-coreml";
    static constexpr const char* subPath = "iteration_3/compiled/";
    static constexpr const char* kokoroRepo = "Orvella/kokoro-82m-coreml";
    static constexpr const char* lexicon = R"({"lower": {"a": ["a"]}, "caseSensitive": {}})";

    void serveStyleTts2() {
        for (const auto& name : ModelNames::StyleTTS2::allModels()) {
            // subPath ends in a slash, so a bundle lands at, say,
            // "iteration_3/compiled/text_encoder_fp16.mlmodelc", while the local source folder is
            // flat.
            files.putFolder(styleRepo, "main", subPath + name, styleTts2Data("repo") / name);
        }
    }

    // Both G2P bundles get the text encoder's contents and the vocabulary maps are empty, so this
    // suits tests of fetching, not of phonemes.
    void serveKokoroFrontEnd() {
        for (const char* bundle : {"G2PEncoder.mlmodelc", "G2PDecoder.mlmodelc"}) {
            files.putFolder(kokoroRepo, "main", bundle, styleTts2Data("repo") / "text_encoder_fp16.mlmodelc");
        }
        files.put(kokoroRepo, "main", "g2p_vocab.json", R"({"grapheme_to_id": {}, "id_to_phoneme": {}})");
        files.put(kokoroRepo, "main", "us_lexicon_cache.json", lexicon);
    }

    // Matches any part of a path, so a bundle name alone is enough.
    bool requested(const std::string& needle) {
        const auto paths = files.fileRequests();
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& path) { return path.find(needle) != std::string::npos; });
    }

    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
    std::filesystem::path defaultRoot = temp / "home" / ".cache" / "aurivox" / "Models";
    std::filesystem::path folder = models / "styletts2";
};

}  // namespace aurivox::testing
