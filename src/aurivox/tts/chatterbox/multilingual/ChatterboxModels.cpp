#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"

#include <array>
#include <string_view>
#include <system_error>

#include "aurivox/ModelNames.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxAuxFiles.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace Names = ModelNames::Chatterbox;

// Auxiliary files are logged as "chatterbox <file>".
detail::ChatterboxAuxFiles::Source auxSource() {
    return {"Orvella/chatterbox-multilingual-coreml", "chatterbox-multilingual", "chatterbox"};
}

// The four bundles in loading order.
constexpr std::array<std::string_view, 4> modelFiles{Names::prefillFile, Names::decodeFile, Names::flowFile,
                                                     Names::vocoderFile};

bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

}  // namespace

const AppLogger& ChatterboxModels::logger() {
    static const AppLogger instance(LogCategory::chatterboxModels);
    return instance;
}

ChatterboxModels ChatterboxModels::load(const std::optional<fs::path>& directory,
                                        const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    fs::path root;
    if (directory) {
        root = *directory;
    } else {
        root = TtsCacheDirectory::ensure() / "Models";
        fs::create_directories(root);
    }
    const fs::path repoDir = root / Repo(Repo::chatterbox).folderName();

    bool cached = true;
    for (const auto& name : Names::requiredModels()) cached = cached && present(repoDir / name);
    for (const auto file : Names::auxFiles) cached = cached && present(repoDir / file);

    if (cached) {
        logger().info("Chatterbox assets found in cache at " + repoDir.string());
    } else {
        logger().info("Downloading Chatterbox Multilingual CoreML assets from HuggingFace\u2026");
        ModelHub::download(Repo::chatterbox, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
        detail::ChatterboxAuxFiles::ensure(repoDir, auxSource(), Names::auxFiles, logger(), stop);
    }

    ChatterboxModels loaded;
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = platform::coreml::MLComputeUnits::cpuAndGPU;
    loaded.prefill = platform::coreml::MLModel::load(repoDir / modelFiles[0], configuration);
    loaded.decode = platform::coreml::MLModel::load(repoDir / modelFiles[1], configuration);
    loaded.flow = platform::coreml::MLModel::load(repoDir / modelFiles[2], configuration);
    loaded.vocoder = platform::coreml::MLModel::load(repoDir / modelFiles[3], configuration);
    loaded.repoDir = repoDir;

    Aux aux;
    detail::ChatterboxAuxFiles::loadRepairingOnce([&] { aux = loadAux(repoDir); }, repoDir, auxSource(), Names::auxFiles,
                                                  logger(), stop);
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
