/*
 * Turns a cache folder into a ready model set, downloading only when an expected file is absent.
 * load() builds one list of expected paths, checks it against the disk, fills the gaps and then
 * opens the three models and the tokenizer from the same folder. Voice references get a second
 * pass after the repository download, because synthesis later reads them from repoDir by name.
 */
#include "aurivox/tts/neutts/NeuTtsModels.h"

#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "aurivox/ModelNames.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/neutts/NeuTtsConstants.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace NeuTtsNames = ModelNames::NeuTts;
using platform::coreml::MLComputeUnits;

constexpr std::string_view repositoryId = "Orvella/neutts-vel-coreml";
constexpr std::string_view revision = "main";

// A path whose status cannot be read counts as absent, since this overload reports through the
// error code and returns false instead of throwing.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// The same relative path serves on disk below repoDir and in the remote repository, so one change
// here moves both.
std::string referenceFile(std::string_view voice) { return "samples/" + std::string(voice) + ".json"; }

std::shared_ptr<platform::coreml::MLModel> loadModel(const fs::path& repoDir, std::string_view file,
                                                     MLComputeUnits units) {
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = units;
    return platform::coreml::MLModel::load(repoDir / file, configuration);
}

}  // namespace

const AppLogger& NeuTtsModels::logger() {
    static const AppLogger instance(LogCategory::neuTtsModels);
    return instance;
}

NeuTtsModels NeuTtsModels::load(const std::optional<fs::path>& directory,
                                const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path root = directory ? *directory : TtsCacheDirectory::ensureModels();
    const fs::path repoDir = root / Repo(Repo::neuTts).folderName();

    const std::set<std::string> bundles = NeuTtsNames::requiredModels();
    std::vector<std::string> expected(bundles.begin(), bundles.end());
    expected.emplace_back(NeuTtsNames::tokenizerFile);
    for (const auto voice : NeuTtsConstants::speakers) expected.push_back(referenceFile(voice));
    // One absent file is enough to clear the flag, and the whole repository download is then
    // requested rather than that file alone.
    bool cached = true;
    for (const auto& file : expected) cached = cached && present(repoDir / file);

    if (cached) {
        logger().info("NeuTTS-Vel assets found in cache at " + repoDir.string());
    } else {
        logger().info("Downloading NeuTTS-Vel CoreML assets from HuggingFace\u2026");
        // The download gets root, while the checks and loads use repoDir, the repository's folder
        // below it.
        ModelHub::download(Repo::neuTts, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, stop);
        ensureSpeakerReferences(repoDir, stop);
    }

    // Filled as a local value, so an exception from any load below hands the caller no half-built
    // set.
    NeuTtsModels loaded;
    loaded.prefill = loadModel(repoDir, NeuTtsNames::prefillFile, MLComputeUnits::all);
    loaded.decode = loadModel(repoDir, NeuTtsNames::decodeFile, MLComputeUnits::cpuAndGPU);
    loaded.codec = loadModel(repoDir, NeuTtsNames::codecFile, MLComputeUnits::cpuAndNeuralEngine);
    loaded.tokenizer = std::make_shared<const NeuTtsBpeTokenizer>(repoDir / NeuTtsNames::tokenizerFile);
    loaded.repoDir = repoDir;
    return loaded;
}

void NeuTtsModels::ensureSpeakerReferences(const fs::path& repoDir, const std::stop_token& stop) {
    fs::create_directories(repoDir / "samples");
    for (const auto voice : NeuTtsConstants::speakers) {
        const std::string file = referenceFile(voice);
        const fs::path destination = repoDir / file;
        // Files already there are kept, so a call after a failure at the third voice goes on from
        // that voice.
        if (present(destination)) continue;
        // The offline switch binds single files too, before any request.
        if (ModelHub::offlineMode()) {
            throw DownloadError::networkDisabled("download(" + Repo(Repo::neuTts).folderName() + "/" + file + ")");
        }
        const auto url = ModelRegistry::resolveModel(repositoryId, file, revision);
        // One plain GET, no retry; the address is logged without credentials.
        const std::string body =
            AssetDownloader::fetchData(url, "neutts " + file, ModelHub::session(), logger(), stop);
        // The write has to be atomic because present() looks at existence alone: a half-written
        // reference would count as cached on the next load and fail only when a synthesis parses
        // it.
        platform::foundation::FileIO::writeAtomically(destination, body);
    }
}

}  // namespace aurivox
