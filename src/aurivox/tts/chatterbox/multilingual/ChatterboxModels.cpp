#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"

#include <array>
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
namespace Names = ModelNames::Chatterbox;
namespace Repository = detail::ChatterboxRepository;

// Auxiliary files are logged as "chatterbox <file>".
detail::ChatterboxRepository::Source auxSource() {
    return {"Orvella/chatterbox-multilingual-coreml", "chatterbox-multilingual", "chatterbox"};
}

// The four bundles in loading order.
constexpr std::array<std::string_view, 4> modelFiles{Names::prefillFile, Names::decodeFile, Names::flowFile,
                                                     Names::vocoderFile};

}  // namespace

const AppLogger& ChatterboxModels::logger() {
    static const AppLogger instance(LogCategory::chatterboxModels);
    return instance;
}

ChatterboxModels ChatterboxModels::load(const std::optional<fs::path>& directory,
                                        const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path root = Repository::modelsRoot(directory);
    const fs::path repoDir = root / Repo(Repo::chatterbox).folderName();
    if (Repository::allPresent(repoDir, modelFiles, Names::auxFiles)) {
        logger().info("Chatterbox assets found in cache at " + repoDir.string());
    } else {
        logger().info("Downloading Chatterbox Multilingual CoreML assets from HuggingFace\u2026");
        ModelHub::download(Repo::chatterbox, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
        Repository::ensure(repoDir, auxSource(), Names::auxFiles, logger(), stop);
    }

    ChatterboxModels loaded;
    const auto bundles = Repository::loadBundles(repoDir, modelFiles);
    loaded.prefill = bundles[0];
    loaded.decode = bundles[1];
    loaded.flow = bundles[2];
    loaded.vocoder = bundles[3];
    loaded.repoDir = repoDir;

    Aux aux;
    Repository::loadRepairingOnce([&] { aux = loadAux(repoDir); }, repoDir, auxSource(), Names::auxFiles, logger(),
                                  stop);
    loaded.tokenizer = std::move(aux.tokenizer);
    loaded.tables = std::move(aux.tables);
    loaded.voice = std::move(aux.voice);
    return loaded;
}

ChatterboxModels::Aux ChatterboxModels::loadAux(const fs::path& repoDir) {
    Aux aux;
    aux.tokenizer = std::make_shared<const ChatterboxTokenizer>(repoDir / Names::tokenizerFile);
    aux.tables = ChatterboxTables::load(repoDir / Names::tablesFile);
    aux.voice = ChatterboxTables::loadVoice(repoDir / Names::defaultVoiceFile);
    ChatterboxTables::validate(aux.tables, aux.voice);
    aux.tokenizer->validate(aux.tables.textEmb.rows);
    return aux;
}

}  // namespace aurivox
