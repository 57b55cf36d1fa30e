#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "aurivox/shared/download/SyntheticHub.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// The generated multilingual Chatterbox stand-ins (make_chatterbox_models.py, its multilingual
// section) and the hand-made tokenizer file, laid out as the engine's cache folder.
class ChatterboxTestModels {
public:
    static constexpr const char* repository = "Orvella/chatterbox-multilingual-coreml";

    static std::filesystem::path generated() {
        return std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "cache" / "chatterbox-multilingual";
    }
    static std::filesystem::path broken(const std::string& name) {
        return std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "broken-multilingual" / name;
    }
    static const platform::foundation::Json& info() {
        static const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(
            std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "multilingual.json"));
        return json;
    }

    // Every file of the engine below `root`/chatterbox-multilingual: copies of the bundles and the
    // tokenizer file, links to the large tables (the folders are real, so a test may remove or
    // replace what they hold).
    static void linkCache(const std::filesystem::path& root) {
        namespace fs = std::filesystem;
        const fs::path repo = root / "chatterbox-multilingual";
        fs::create_directories(repo / "tables");
        for (const auto& item : fs::directory_iterator(generated())) {
            if (item.path().filename() == "tables") continue;
            fs::copy(item.path(), repo / item.path().filename(), fs::copy_options::recursive);
        }
        for (const char* file : {"tables.safetensors", "voice-default.safetensors"}) {
            fs::create_symlink(generated() / "tables" / file, repo / "tables" / file);
        }
    }

    // The engine's whole repository on a synthetic hub at revision "main".
    static void serve(SyntheticHub& files) {
        namespace fs = std::filesystem;
        for (const auto& item : fs::directory_iterator(generated())) {
            const std::string name = item.path().filename().string();
            if (name == "tables" || name == "tokenizer") continue;
            files.putFolder(repository, "main", name, item.path());
        }
        for (const char* file : {"tables/tables.safetensors", "tables/voice-default.safetensors",
                                 "tokenizer/grapheme_mtl_merged_expanded_v1.json"}) {
            files.put(repository, "main", file, platform::foundation::FileIO::read(generated() / file));
        }
    }

    // The models, loaded once per process from a linked cache.
    static const ChatterboxModels& load() {
        static mirelo::testing::TempDir folder;
        static const bool linked = (linkCache(folder.path()), true);
        (void)linked;
        static const ChatterboxModels models = ChatterboxModels::load(folder.path());
        return models;
    }
};

}  // namespace aurivox::testing
