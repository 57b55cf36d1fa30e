/*
 * Loads the model set for offline diarization from a models root and reads the PLDA psi vector
 * that goes with it. The load goes through ModelHub in two passes, because the filter bank is tied
 * to the processor while the other models use the caller's compute units. The psi values come
 * afterwards from a JSON file holding base64-encoded floats. A missing model, file or JSON field
 * throws an OfflineDiarizationError, so a caller receives either a complete set or none.
 */
#include "aurivox/diarizer/offline/OfflineDiarizerModels.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "aurivox/Repo.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "platform/foundation/Base64.h"
#include "aurivox/modelnames/OfflineDiarizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::OfflineDiarizer;
using platform::coreml::MLComputeUnits;

// Created on first use and shared from then on; C++ guarantees that the initialisation of a local
// static runs once, even with several threads.
const AppLogger& logger() {
    static const AppLogger instance(LogCategory::offlineDiarizerModels);
    return instance;
}

std::string unitsName(MLComputeUnits units) {
    switch (units) {
        case MLComputeUnits::cpuOnly: return ".cpuOnly";
        case MLComputeUnits::cpuAndGPU: return ".cpuAndGPU";
        case MLComputeUnits::all: return ".all";
        case MLComputeUnits::cpuAndNeuralEngine: return ".cpuAndNeuralEngine";
    }
    // Reached only by a value outside the named enumerators, such as one cast from an integer.
    return ".unknown";
}

// Looks a model up by its file name but reports a failure under its short name. A null entry
// counts as missing, so the returned pointer is never null.
std::shared_ptr<platform::coreml::MLModel> take(const ModelHub::LoadedModels& models, std::string_view file,
                                                std::string_view name) {
    const auto found = models.find(std::string(file));
    if (found == models.end() || !found->second)
        throw OfflineDiarizationError::modelNotLoaded(std::string(name));
    return found->second;
}

}  // namespace

fs::path OfflineDiarizerModels::defaultModelsDirectory() {
    return MLModelConfigurationUtils::defaultModelsDirectory();
}

OfflineDiarizerModels OfflineDiarizerModels::load(const std::optional<fs::path>& directory,
                                                  const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                                                  const DownloadProgress::Handler& progressHandler,
                                                  std::stop_token stop) {
    const fs::path modelsDirectory = directory ? *directory : defaultModelsDirectory();
    logger().info("Loading offline diarization models from " + modelsDirectory.string());
    const auto start = std::chrono::steady_clock::now();
    // Only the compute units are taken from the caller's configuration; without one, all units are
    // allowed.
    const MLComputeUnits units = configuration ? configuration->computeUnits : MLComputeUnits::all;
    const DownloadConfig download = DownloadConfig::defaultConfig();

    // These three go through one call because they share the same compute units.
    const auto main = ModelHub::loadModels(
        Repo::diarizer,
        {std::string(names::segmentationFile), std::string(names::embeddingFile), std::string(names::pldaRhoFile)},
        modelsDirectory, units, "offline", download, progressHandler, stop);
    OfflineDiarizerModels models;
    models.segmentationModel = take(main, names::segmentationFile, names::segmentation);
    models.embeddingModel = take(main, names::embeddingFile, names::embedding);
    models.pldaRhoModel = take(main, names::pldaRhoFile, names::pldaRho);

    // The filter bank runs on the processor whatever the caller asked for.
    const auto fbank = ModelHub::loadModels(Repo::diarizer, {std::string(names::fbankFile)}, modelsDirectory,
                                            MLComputeUnits::cpuOnly, "offline", download, progressHandler, stop);
    models.fbankModel = take(fbank, names::fbankFile, names::fbank);

    // Read after both loads, so whatever files they place under modelsDirectory are already there
    // to be found.
    models.pldaPsi = loadPLDAPsi(modelsDirectory);
    // Counts from before the first load, so it includes any download and the reading of psi as
    // well as compilation. Clustering later passes this value on in the pipeline timings.
    models.compilationDuration = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    char duration[64];
    std::snprintf(duration, sizeof duration, "%.3f", models.compilationDuration);
    logger().info(std::string("Offline diarization models ready (compile: ") + duration +
                  "s, computeUnits: segmentation/embedding/plda=" + unitsName(units) + ", fbank=.cpuOnly)");
    return models;
}

// Each level of the JSON is checked for presence and type before the next is opened, so a file of
// another shape ends in one decoding error rather than a failed access further down.
std::vector<double> OfflineDiarizerModels::loadPLDAPsi(const fs::path& directory) {
    const std::string file(names::pldaParameters);
    std::optional<fs::path> found;
    // Tried in this order and the first existing path wins, so a file directly in the root hides
    // copies in the subfolders.
    for (const fs::path& candidate : {directory / file, directory / "speaker-diarization" / file,
                                      directory / "speaker-diarization-coreml" / file,
                                      directory / "speaker-diarization-offline" / file}) {
        if (fs::exists(candidate)) {
            found = candidate;
            break;
        }
    }
    if (!found) throw OfflineDiarizationError::processingFailed("PLDA parameters file not found in " + directory.string());

    const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(*found));
    const auto failed = [] { return OfflineDiarizationError::processingFailed("Failed to decode PLDA psi parameters"); };
    if (!json.is_object()) throw failed();
    const auto tensors = json.find("tensors");
    if (tensors == json.end() || !tensors->is_object()) throw failed();
    const auto psi = tensors->find("psi");
    if (psi == tensors->end() || !psi->is_object()) throw failed();
    const auto data = psi->find("data_base64");
    if (data == psi->end() || !data->is_string()) throw failed();
    const auto bytes = platform::foundation::base64DecodeIgnoringUnknown(data->get_ref<const std::string&>());
    if (!bytes) throw failed();
    // Fewer than four bytes cannot hold a single float, so the loop below would return an empty
    // vector without any error.
    if (bytes->size() < 4) throw OfflineDiarizationError::processingFailed("PLDA psi tensor is empty");

    // Little-endian 32-bit floats; trailing bytes short of a whole value are ignored.
    std::vector<double> values;
    values.reserve(bytes->size() / 4);
    // Testing at + 4 stops before a partial value: 10 bytes give two floats, at offsets 0 and 4,
    // and the last two bytes are left.
    for (std::size_t at = 0; at + 4 <= bytes->size(); at += 4) {
        // Read as unsigned so that bytes of 0x80 and above are not sign-extended when widened.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data() + at);
        // Shifting the bytes into place makes the result independent of the host's byte order: 00
        // 00 80 3F becomes 0x3F800000, which is 1.0. Each byte is widened first, since shifting a
        // large one by 24 as a signed int could overflow.
        const std::uint32_t word = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        float value;
        // Copies the bit pattern instead of converting the number; reading the word through a
        // float pointer would break the aliasing rules.
        std::memcpy(&value, &word, sizeof value);
        values.push_back(static_cast<double>(value));
    }
    return values;
}

}  // namespace aurivox
