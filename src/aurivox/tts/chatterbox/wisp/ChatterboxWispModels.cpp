#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"

#include <array>
#include <string>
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
namespace Names = ModelNames::ChatterboxWisp;

// Side files are logged under the cache folder's name: "chatterbox-wisp tables/...".
detail::ChatterboxAuxFiles::Source auxSource() {
    return {"Orvella/chatterbox-wisp-coreml", "chatterbox-wisp", "chatterbox-wisp"};
}

bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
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
    fs::path root;
    if (directory) {
        root = *directory;
    } else {
        root = TtsCacheDirectory::ensure() / "Models";
        fs::create_directories(root);
    }
    const fs::path repoDir = root / Repo(Repo::chatterboxWisp).folderName();
    const auto models = modelNames(capacity);

    bool cached = true;
    for (const auto name : models) cached = cached && present(repoDir / name);
    for (const auto file : Names::auxFiles) cached = cached && present(repoDir / file);

    if (cached) {
        logger().info("Chatterbox Wisp assets found in cache at " + repoDir.string());
    } else {
        logger().info("Downloading Chatterbox Wisp CoreML assets from HuggingFace\u2026");
        const std::optional<std::string_view> variant =
            capacity == ChatterboxWispOutputCapacity::extended ? std::optional<std::string_view>("extended")
                                                               : std::nullopt;
        ModelHub::download(Repo::chatterboxWisp, root, variant, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
        detail::ChatterboxAuxFiles::ensure(repoDir, auxSource(), Names::auxFiles, logger(), stop);
    }

    ChatterboxWispModels loaded;
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = platform::coreml::MLComputeUnits::cpuAndGPU;
    loaded.prefill = platform::coreml::MLModel::load(repoDir / models[0], configuration);
    loaded.decode = platform::coreml::MLModel::load(repoDir / models[1], configuration);
    loaded.flow = platform::coreml::MLModel::load(repoDir / models[2], configuration);
    loaded.vocoder = platform::coreml::MLModel::load(repoDir / models[3], configuration);
    loaded.capacity = capacity;
    loaded.repoDir = repoDir;

    Aux aux;
    detail::ChatterboxAuxFiles::loadRepairingOnce([&] { aux = loadAux(repoDir); }, repoDir, auxSource(), Names::auxFiles,
                                                  logger(), stop);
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
