#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "aurivox/shared/download/SyntheticHub.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// The generated Chatterbox Wisp stand-ins (make_chatterbox_models.py) and GPT-2's tokenizer
// files (make_chatterbox_tokenizer_data.py), laid out as the engine's cache folder.
class ChatterboxWispTestModels {
public:
    static std::filesystem::path generated() {
        return std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "cache" / "chatterbox-wisp";
    }
    static std::filesystem::path tokenizer() {
        return std::filesystem::path(AURIVOX_CHATTERBOX_TOKENIZER_DATA) / "tokenizer";
    }
    static const platform::foundation::Json& info() {
        static const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(
            std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "models.json"));
        return json;
    }

    // Every file of the engine below `root`/chatterbox-wisp: copies of the small bundles, links to
    // the large tables and the tokenizer files (the folders are real, so a test may remove or
    // replace what they hold).
    static void linkCache(const std::filesystem::path& root) {
        namespace fs = std::filesystem;
        const fs::path repo = root / "chatterbox-wisp";
        fs::create_directories(repo / "tables");
        fs::create_directories(repo / "tokenizer");
        for (const auto& item : fs::directory_iterator(generated())) {
            if (item.path().filename() == "tables") continue;
            fs::copy(item.path(), repo / item.path().filename(), fs::copy_options::recursive);
        }
        for (const char* file : {"tables.safetensors", "voice-default.safetensors"}) {
            fs::create_symlink(generated() / "tables" / file, repo / "tables" / file);
        }
        for (const char* file : {"vocab.json", "merges.txt", "added_tokens.json"}) {
            fs::create_symlink(tokenizer() / file, repo / "tokenizer" / file);
        }
    }

    // The engine's whole repository on a synthetic hub at revision "main": the bundles of both
    // capacities, the tables, the voice and the tokenizer files.
    static void serve(SyntheticHub& files) {
        namespace fs = std::filesystem;
        const std::string repo = "Orvella/chatterbox-wisp-coreml";
        for (const auto& item : fs::directory_iterator(generated())) {
            const std::string name = item.path().filename().string();
            if (name == "tables") continue;
            files.putFolder(repo, "main", name, item.path());
        }
        for (const char* file : {"tables.safetensors", "voice-default.safetensors"}) {
            files.put(repo, "main", std::string("tables/") + file,
                      platform::foundation::FileIO::read(generated() / "tables" / file));
        }
        for (const char* file : {"vocab.json", "merges.txt", "added_tokens.json"}) {
            files.put(repo, "main", std::string("tokenizer/") + file,
                      platform::foundation::FileIO::read(tokenizer() / file));
        }
    }

    // The models of a capacity, loaded once per process from a linked cache.
    static std::shared_ptr<const ChatterboxWispModels> load(ChatterboxWispOutputCapacity capacity) {
        static mirelo::testing::TempDir folder;
        static const bool linked = (linkCache(folder.path()), true);
        (void)linked;
        static const auto standard = std::make_shared<const ChatterboxWispModels>(
            ChatterboxWispModels::load(folder.path(), ChatterboxWispOutputCapacity::standard));
        static const auto extended = std::make_shared<const ChatterboxWispModels>(
            ChatterboxWispModels::load(folder.path(), ChatterboxWispOutputCapacity::extended));
        return capacity == ChatterboxWispOutputCapacity::extended ? extended : standard;
    }
};

}  // namespace aurivox::testing
