#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"

#include <array>
#include <string>
#include <string_view>

#include "aurivox/ModelNames.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRepository.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace Names = ModelNames::ChatterboxWisp;
namespace Repository = detail::ChatterboxRepository;

// Side files are logged under the cache folder's name: "chatterbox-wisp tables/...".
detail::ChatterboxRepository::Source auxSource() {
    return {"Orvella/chatterbox-wisp-coreml", "chatterbox-wisp", "chatterbox-wisp"};
}

// The four bundles of a capacity in loading order: prefill, decode, flow, vocoder.
std::array<std::string_view, 4> modelNames(ChatterboxWispOutputCapacity capacity) {
    const bool extended = capacity == ChatterboxWispOutputCapacity::extended;
    return {Names::prefillFile, Names::decodeFile, extended ? Names::flowFileExtended : Names::flowFile,
            extended ? Names::vocoderFileExtended : Names::vocoderFile};
}

std::string path(const fs::path& repoDir, std::string_view file) { return (repoDir / file).string(); }

}  // namespace

const AppLogger& ChatterboxWispModels::logger() {
    static const AppLogger instance(LogCategory::chatterboxWispModels);
    return instance;
}

ChatterboxWispModels ChatterboxWispModels::load(const std::optional<fs::path>& directory,
                                                ChatterboxWispOutputCapacity capacity,
                                                const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path root = Repository::modelsRoot(directory);
    const fs::path repoDir = root / Repo(Repo::chatterboxWisp).folderName();
    const auto models = modelNames(capacity);

    if (Repository::allPresent(repoDir, models, Names::auxFiles)) {
        logger().info("Chatterbox Wisp assets found in cache at " + repoDir.string());
    } else {
        logger().info("Downloading Chatterbox Wisp CoreML assets from HuggingFace\u2026");
        const std::optional<std::string_view> variant =
            capacity == ChatterboxWispOutputCapacity::extended ? std::optional<std::string_view>("extended")
                                                               : std::nullopt;
        ModelHub::download(Repo::chatterboxWisp, root, variant, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
        Repository::ensure(repoDir, auxSource(), Names::auxFiles, logger(), stop);
    }

    ChatterboxWispModels loaded;
    const auto bundles = Repository::loadBundles(repoDir, models);
    loaded.prefill = bundles[0];
    loaded.decode = bundles[1];
    loaded.flow = bundles[2];
    loaded.vocoder = bundles[3];
    loaded.capacity = capacity;
    loaded.repoDir = repoDir;

    Aux aux;
    Repository::loadRepairingOnce([&] { aux = loadAux(repoDir); }, repoDir, auxSource(), Names::auxFiles, logger(),
                                  stop);
    loaded.tokenizer = std::move(aux.tokenizer);
    loaded.tables = std::move(aux.tables);
    loaded.voice = std::move(aux.voice);
    return loaded;
}

ChatterboxWispModels::Aux ChatterboxWispModels::loadAux(const fs::path& repoDir) {
    Aux aux;
    aux.tokenizer = std::make_shared<const ChatterboxWispTokenizer>(
        path(repoDir, Names::vocabFile), path(repoDir, Names::mergesFile), path(repoDir, Names::addedTokensFile));
    aux.tables = ChatterboxTables::loadWisp(repoDir / Names::tablesFile);
    aux.voice = ChatterboxTables::loadVoice(repoDir / Names::defaultVoiceFile);
    ChatterboxTables::validateWisp(aux.tables, aux.voice);
    aux.tokenizer->validate(aux.tables.textEmb.rows);
    return aux;
}

}  // namespace aurivox
