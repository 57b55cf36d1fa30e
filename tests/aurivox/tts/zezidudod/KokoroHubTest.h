#pragma once

#include <filesystem>
#include <string>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "aurivox/tts/zezidudod/KokoroTestSupport.h"

namespace aurivox::testing {

// The synthetic hub serving a fake "Orvella/kokoro-82m-coreml": the seven generated stage
// bundles, vocab.json and the English default voice below "ANE", and a models folder whose
// English repository folder is `repo`.
class KokoroHubTest : public RepositoryHubTest {
protected:
    static constexpr const char* kokoroRepo = "Orvella/kokoro-82m-coreml";

    void serveKokoro(const std::string& kind = "current") {
        for (const auto& name : ModelNames::ZeziduDod::requiredCoreMLModels()) {
            files.putFolder(kokoroRepo, "main", "ANE/" + name, kokoroModels(kind) / name);
        }
        files.put(kokoroRepo, "main", "ANE/vocab.json", R"({"a": 1, "b": 2, "c": 3})");
        files.put(kokoroRepo, "main", "ANE/af_heart.bin", uniformPack(0.5f).binaryData());
    }

    // The Spanish and French default voices, the French lexicon cache and the multilingual G2P
    // bundles at the repository root.
    void serveSpanishAndFrench(const std::string& frenchLexicon) {
        for (const std::string voice : {"ef_dora", "ff_siwis"})
            files.put(kokoroRepo, "main", "ANE/" + voice + ".bin", uniformPack(0.5f).binaryData());
        files.put(kokoroRepo, "main", "fr_lexicon_cache.json", frenchLexicon);
        files.putFolder(kokoroRepo, "main", "MultilingualG2PEncoder.mlmodelc",
                        g2pModels("multilingual/MultilingualG2PEncoder.mlmodelc"));
        files.putFolder(kokoroRepo, "main", "MultilingualG2PDecoder.mlmodelc",
                        g2pModels("multilingual/scripted/MultilingualG2PDecoder.mlmodelc"));
    }

    // Replaces one cached bundle with a generated one of `kind`.
    void placeStage(const std::string& name, const std::string& kind) {
        std::filesystem::remove_all(repo / name);
        std::filesystem::copy(kokoroModels(kind) / name, repo / name, std::filesystem::copy_options::recursive);
    }

    static std::string backupName(const std::string& name) { return name + ".pre-flexible-shape-migration"; }

    std::filesystem::path repo = models / "kokoro-82m-coreml" / "ANE";
};

}  // namespace aurivox::testing
