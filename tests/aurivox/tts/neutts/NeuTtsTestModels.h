#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "aurivox/shared/download/SyntheticHub.h"
#include "aurivox/tts/neutts/NeuTtsModels.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// The generated NeuTTS-Vel stand-ins (make_neutts_models.py) laid out as the engine's cache
// folder, and Qwen's tokenizer with the engine's tokens (make_neutts_tokenizer_data.py).
class NeuTtsTestModels {
public:
    static constexpr const char* repository = "Orvella/neutts-vel-coreml";

    static std::filesystem::path generated() {
        return std::filesystem::path(AURIVOX_NEUTTS_TEST_MODELS) / "cache" / "neutts-vel";
    }
    static std::filesystem::path broken(const std::string& name) {
        return std::filesystem::path(AURIVOX_NEUTTS_TEST_MODELS) / "broken" / (name + ".mlmodelc");
    }
    static std::filesystem::path qwenTokenizer() {
        return std::filesystem::path(AURIVOX_NEUTTS_TOKENIZER_DATA) / "tokenizer.json";
    }
    static const platform::foundation::Json& qwenOracle() {
        static const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(
            std::filesystem::path(AURIVOX_NEUTTS_TOKENIZER_DATA) / "oracle.json"));
        return json;
    }
    static const platform::foundation::Json& info() {
        static const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(
            std::filesystem::path(AURIVOX_NEUTTS_TEST_MODELS) / "models.json"));
        return json;
    }
    static std::int64_t base() { return info()["base"].get<std::int64_t>(); }
    static std::int64_t end() { return info()["end"].get<std::int64_t>(); }

    // Copies of every file of the engine below `root`/neutts-vel (the folders are real, so a test
    // may remove or replace what they hold).
    static void linkCache(const std::filesystem::path& root) {
        std::filesystem::create_directories(root);
        std::filesystem::copy(generated(), root / "neutts-vel", std::filesystem::copy_options::recursive);
    }

    // The engine's whole repository on a synthetic hub at revision "main".
    static void serve(SyntheticHub& files) {
        namespace fs = std::filesystem;
        for (const auto& item : fs::directory_iterator(generated())) {
            const std::string name = item.path().filename().string();
            if (name.ends_with(".mlmodelc")) {
                files.putFolder(repository, "main", name, item.path());
            } else if (item.is_directory()) {
                for (const auto& file : fs::directory_iterator(item.path())) {
                    files.put(repository, "main", name + "/" + file.path().filename().string(),
                              platform::foundation::FileIO::read(file.path()));
                }
            } else {
                files.put(repository, "main", name, platform::foundation::FileIO::read(item.path()));
            }
        }
    }

    // The model set, loaded once per process from a copied cache.
    static std::shared_ptr<const NeuTtsModels> load() {
        static mirelo::testing::TempDir folder;
        static const auto models = [] {
            linkCache(folder.path());
            return std::make_shared<const NeuTtsModels>(NeuTtsModels::load(folder.path()));
        }();
        return models;
    }
};

}  // namespace aurivox::testing
