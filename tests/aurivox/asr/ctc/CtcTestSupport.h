#pragma once

#include <filesystem>
#include <string>

#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"

namespace aurivox::testing {

// The generated Parakeet CTC 110M set: both bundles, vocab.json (32 pieces; the blank is 32)
// and tokenizer.json.
inline std::filesystem::path generatedCtcSet() {
    return std::filesystem::path(AURIVOX_CTC_TEST_MODELS) / "parakeet-ctc-110m-coreml";
}

// A scripted hub that can serve the generated set as "Orvella/parakeet-ctc-110m-coreml", and
// the user's models folder in the test's own XDG_DATA_HOME.
class CtcHubTest : public RepositoryHubTest {
protected:
    static constexpr const char* ctcRepo = "Orvella/parakeet-ctc-110m-coreml";

    void serveCtc() {
        namespace fs = std::filesystem;
        for (const auto& item : fs::directory_iterator(generatedCtcSet())) {
            const std::string name = item.path().filename().string();
            if (item.is_directory())
                files.putFolder(ctcRepo, "main", name, item.path());
            else
                files.put(ctcRepo, "main", name, platform::foundation::FileIO::read(item.path()));
        }
    }
    // The generated set copied into a folder.
    static void placeCtc(const std::filesystem::path& at) {
        std::filesystem::create_directories(at.parent_path());
        std::filesystem::copy(generatedCtcSet(), at, std::filesystem::copy_options::recursive);
    }
    std::filesystem::path modelsRoot() const { return temp / "data" / "Aurivox" / "Models"; }
    std::filesystem::path defaultCtcFolder() const { return modelsRoot() / "parakeet-ctc-110m-coreml"; }
};

}  // namespace aurivox::testing
