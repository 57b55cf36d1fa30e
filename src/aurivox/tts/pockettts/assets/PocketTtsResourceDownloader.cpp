/*
 * Turns a language, precision and placement into a folder of model files on disk, and a voice name
 * into loaded voice data. Whole folders go through ModelHub::download, while loose files go
 * through fetchSingleFile, which returns a size only when it wrote something. ensureModels comes
 * first, because ensureVoice takes the language folder it returns; the two encoder calls work from
 * the repository folder and can run on their own. No state is held in memory beyond the logger, so
 * the files on disk decide what the next call does. Handlers that downgrade a failed fetch to a
 * log line rethrow cancellation first.
 */
#include "aurivox/tts/pockettts/assets/PocketTtsResourceDownloader.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <system_error>

#include "aurivox/ModelNames.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/ModelCache.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsLoader.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace PocketTtsNames = ModelNames::PocketTTS;
using platform::foundation::Text;

namespace {

constexpr std::string_view repositoryId = "Orvella/pocket-tts-coreml";
constexpr std::string_view revision = "main";
constexpr std::string_view bosBeforeVoiceFile = "bos_before_voice.bin";
// Packs whose transformer has this many layers also get the speaker projection weight and the
// encoder_recover_pinv.bin file in ensureModels; for other packs both are left alone.
constexpr std::int64_t projectedLayers = 24;

// The pieces one after another (appended, never by operator+ on a literal).
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const auto piece : pieces) out += piece;
    return out;
}

bool present(const fs::path& path) {
    // The error_code overload keeps a failing file system query from throwing out of a simple
    // presence check.
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// The error's text as log lines quote it, with no credentials of an address it may hold.
std::string describe(const std::exception_ptr& error) {
    return ModelRegistry::redactingCredentials(platform::foundation::localizedDescription(error));
}

std::string precisionName(PocketTtsPrecision precision) {
    return precision == PocketTtsPrecision::int8 ? "int8" : "fp16";
}

// Models/pocket-tts below the caller's folder or the synthesis cache root.
fs::path repositoryFolder(const std::optional<fs::path>& directory) {
    // The synthesis cache root is requested only when the caller gave no folder.
    const fs::path root = directory ? *directory : TtsCacheDirectory::ensure();
    return root / "Models" / Repo(Repo::pocketTts).folderName();
}

// One file of the repository that no language download brings to every cache.
struct SingleFile {
    fs::path destination;
    std::string repositoryPath;
    std::string description;
    // When false, the parent folder must already exist, because fetchSingleFile will not make it.
    bool createsFolder = true;
    std::string startMessage;  // logged at info right before the request, when not empty
};

// The body's size once the file is written, or nothing when it was there already. The
// offline switch is honoured before anything is made, and the body is written only after a
// complete answer, atomically, so a failed fetch leaves nothing behind.
std::optional<std::size_t> fetchSingleFile(const SingleFile& file, std::stop_token stop) {
    // This test comes before the offline check, so a file already on disk is served without a
    // network. An empty file counts as present too.
    if (present(file.destination)) return std::nullopt;
    if (ModelHub::offlineMode()) {
        std::string operation = "download(";
        operation += Repo(Repo::pocketTts).folderName();
        operation += "/";
        operation += file.repositoryPath;
        operation += ")";
        throw DownloadError::networkDisabled(std::move(operation));
    }
    if (file.createsFolder) fs::create_directories(file.destination.parent_path());
    const auto url = ModelRegistry::resolveModel(repositoryId, file.repositoryPath, revision);
    const AppLogger& logger = PocketTtsResourceDownloader::logger();
    if (!file.startMessage.empty()) logger.info(file.startMessage);
    // The whole body is held in memory before the write, so a throw here, cancellation included,
    // leaves the destination untouched.
    const std::string body = AssetDownloader::fetchData(url, file.description, ModelHub::session(), logger, stop);
    platform::foundation::FileIO::writeAtomically(file.destination, body);
    // An empty body still returns an engaged optional holding 0, so callers that test the
    // optional, not the number, log the write.
    return body.size();
}

// Splits on "/" and drops empty pieces: "a//b/" gives "a" and "b", and an empty path gives none.
// The pieces are views into `path`, so they must not outlive its characters.
std::vector<std::string_view> pathPieces(std::string_view path) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    while (from <= path.size()) {
        // With no further slash, find returns npos and min turns it into the path's length; `from`
        // then becomes length + 1, which ends the loop.
        const size_t slash = std::min(path.find('/', from), path.size());
        if (slash > from) pieces.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return pieces;
}

}  // namespace

const AppLogger& PocketTtsResourceDownloader::logger() {
    // Built on the first call and kept for the life of the program, so references handed out stay
    // valid; the language makes this initialisation thread-safe.
    static const AppLogger instance("PocketTtsResourceDownloader");
    return instance;
}

// One missing required name is enough to leave the cached branch and run the download for the
// whole language folder. `progressHandler` is passed only to that download, so a cached pack
// reports nothing through it.
fs::path PocketTtsResourceDownloader::ensureModels(PocketTtsLanguage language, const std::optional<fs::path>& directory,
                                                   PocketTtsPrecision precision, PocketTtsModelPlacement placement,
                                                   const DownloadProgress::Handler& progressHandler,
                                                   std::stop_token stop) {
    const fs::path repoDir = repositoryFolder(directory);
    const std::string subdirectory = language.repoSubdirectory();
    const fs::path languageRoot = repoDir / subdirectory;
    const auto requiredSet = PocketTtsNames::requiredModels(precision, placement);
    const std::vector<std::string> required(requiredSet.begin(), requiredSet.end());
    const std::string raw(language.rawValue());
    const bool projected = language.transformerLayers() == projectedLayers;

    const bool cached = std::all_of(required.begin(), required.end(),
                                    [&](const std::string& name) { return present(languageRoot / name); });
    if (cached) {
        logger().info(joined({"PocketTTS ", raw, " (", precisionName(precision), ") models found in cache"}));
        removeUnusedFlowlmVariant(languageRoot, precision);
        try {
            // ensureBosBeforeVoice lets its errors out, so they are softened here; a pack that is
            // otherwise complete stays usable without this file.
            ensureBosBeforeVoice(language, languageRoot, stop);
        } catch (...) {
            const auto error = std::current_exception();
            // Without this rethrow a cancelled call would carry on with the next fetch and could
            // return as if it had succeeded.
            if (RetryPolicy::isCancellation(error)) throw;
            logger().warning(
                joined({"Failed to backfill bos_before_voice.bin for ", raw, ": ", describe(error),
                        ". Cloned-voice v1 prefill will fail until this file is available; shipped "
                        "snapshot voices are unaffected."}));
        }
        // Both calls handle their own failures and throw only on cancellation, so they need no try
        // block here.
        if (projected) {
            ensureSpeakerProjWeight(language, languageRoot, stop);
            tryEnsureEncoderRecoverPinv(repoDir, stop);
        }
        return languageRoot;
    }

    logger().info(joined({"Downloading PocketTTS ", raw, " (", precisionName(precision),
                          ") language pack from HuggingFace (", subdirectory, ")..."}));
    // The filter sees hub paths and returns true for those to leave out, so compiled bundles of
    // another precision or placement are not fetched unless `required` names them.
    ModelHub::download(
        Repo::pocketTts, subdirectory, repoDir, DownloadConfig::defaultConfig(), progressHandler,
        [&required](const std::string& path) { return shouldSkipAsset(path, required); }, std::nullopt, stop);
    // The filter only limits what is fetched; a step model left by an earlier call with the other
    // precision has to be deleted separately.
    removeUnusedFlowlmVariant(languageRoot, precision);

    // A finished download does not prove that the state model exists, so it is looked up again for
    // this placement. The error carries the full path where the model is expected; files already
    // fetched stay on disk.
    if (placement == PocketTtsModelPlacement::aneState && !present(languageRoot / PocketTtsNames::pocketStateFile)) {
        std::string message(PocketTtsNames::pocketStateFile);
        message +=
            " is required for the `.aneState` placement but is not published upstream. Install a "
            "multifunction prefill/generate state model at ";
        message += (languageRoot / PocketTtsNames::pocketStateFile).string();
        message += ".";
        throw PocketTTSError::modelNotFound(std::move(message));
    }
    // This file lies at the repository root, outside the language folder just downloaded, so it
    // needs its own request in this branch too.
    if (projected) tryEnsureEncoderRecoverPinv(repoDir, stop);
    return languageRoot;
}

// `languageRoot` must be the folder of the same `language`: the first decides where the file is
// stored, the second which hub folder it comes from, and nothing here compares them.
PocketTtsVoiceData PocketTtsResourceDownloader::ensureVoice(std::string_view name, PocketTtsLanguage language,
                                                            const fs::path& languageRoot, std::stop_token stop) {
    // The loader keeps the same characters, so the file fetched is the file read.
    const std::string clean = PocketTtsConstantsLoader::keptVoiceName(name);
    // A name such as "../" keeps no characters and stops here, before a path is built or a request
    // made. The message quotes the name as the caller wrote it.
    if (clean.empty()) {
        std::string message = "Invalid voice name: ";
        message += name;
        throw PocketTTSError::processingFailed(std::move(message));
    }
    const std::string raw(language.rawValue());
    const std::string fileName = clean + ".safetensors";
    // The values are matched to SingleFile's fields by position. The `false` means the constants
    // folder must already be there, as part of the language pack.
    const SingleFile voice{
        languageRoot / PocketTtsNames::constantsBinDir / fileName,
        joined({language.repoSubdirectory(), "/", PocketTtsNames::constantsBinDir, "/", fileName}),
        joined({clean, " voice prompt (", raw, ")"}),
        false,
        joined({"Downloading voice '", clean, "' for ", raw, " from HuggingFace (", fileName, ")..."}),
    };
    if (const auto bytes = fetchSingleFile(voice, std::move(stop))) {
        // Whole-number division rounds down, so 1,536 bytes are logged as 1 KB and anything below
        // 1,024 as 0 KB.
        logger().info(joined({"Downloaded voice '", clean, "' (", std::to_string(*bytes / 1024), " KB)"}));
    }
    return PocketTtsConstantsLoader::loadVoice(name, languageRoot);
}

// Unlike ensurePackMimiEncoder, this one throws when the encoder cannot be had, and it accepts an
// existing folder without checking its contents.
fs::path PocketTtsResourceDownloader::ensureMimiEncoder(const std::optional<fs::path>& directory,
                                                        std::stop_token stop) {
    const fs::path repoDir = repositoryFolder(directory);
    const fs::path encoder = repoDir / PocketTtsNames::mimiEncoderFile;
    if (present(encoder)) {
        logger().info("Mimi encoder found in cache");
        return encoder;
    }
    fs::create_directories(repoDir);
    logger().info("Downloading Mimi encoder for voice cloning...");
    ModelHub::download(Repo::pocketTts, PocketTtsNames::mimiEncoderFile, repoDir, DownloadConfig::defaultConfig(), {},
                       {}, std::nullopt, std::move(stop));
    // The result is checked on disk, because a download that returns normally is not taken as
    // proof that the encoder arrived.
    if (present(encoder)) return encoder;
    throw PocketTTSError::downloadFailed("Failed to download Mimi encoder model");
}

std::optional<fs::path> PocketTtsResourceDownloader::ensurePackMimiEncoder(PocketTtsLanguage language,
                                                                           const std::optional<fs::path>& directory,
                                                                           std::stop_token stop) {
    const std::string raw(language.rawValue());
    // The try block also covers finding and creating the folder, so those failures yield an empty
    // result as well.
    try {
        const fs::path repoDir = repositoryFolder(directory);
        const std::string path = joined({language.repoSubdirectory(), "/", PocketTtsNames::mimiEncoderV3File});
        const fs::path encoder = repoDir / path;
        // Asks the disk afresh at each call. It looks for incomplete files rather than mere
        // existence, so a half-fetched bundle is not returned.
        const auto complete = [&] { return ModelCache::incompleteFiles(repoDir, {path}).empty(); };
        if (complete()) return encoder;

        fs::create_directories(repoDir);
        logger().info(joined({"Downloading per-language Mimi encoder for ", raw, " voice cloning..."}));
        // `stop` is copied rather than moved, because this lambda may run twice.
        const auto download = [&] {
            ModelHub::download(Repo::pocketTts, path, repoDir, DownloadConfig::defaultConfig(), {}, {}, std::nullopt,
                               stop);
        };
        download();
        if (complete()) return encoder;

        logger().warning(joined({"Per-language Mimi encoder bundle for ", raw,
                                 " is corrupt after resume; clearing and re-downloading once..."}));
        std::error_code ignored;
        // Clearing the folder keeps the second download from building on the files just found
        // incomplete. A failed removal is ignored, since the check after the download decides.
        fs::remove_all(encoder, ignored);
        download();
        if (complete()) return encoder;
        logger().warning(joined({"Per-language Mimi encoder unavailable or incomplete for ", raw,
                                 "; falling back to the shared encoder + reprojection."}));
        return std::nullopt;
    } catch (...) {
        const auto error = std::current_exception();
        if (RetryPolicy::isCancellation(error)) throw;
        logger().warning(joined({"Failed to fetch per-language Mimi encoder for ", raw, ": ", describe(error),
                                 ". Falling back to the shared encoder + reprojection."}));
        return std::nullopt;
    }
}

// With "a.mlmodelc" as the only required name, "en/a.mlmodelc/weights/w.bin" is kept and
// "en/b.mlmodelc/w.bin" is skipped. Loose files that match no rule are kept.
bool PocketTtsResourceDownloader::shouldSkipAsset(std::string_view path, const std::vector<std::string>& required) {
    const auto pieces = pathPieces(path);
    const std::string_view last = pieces.empty() ? std::string_view() : pieces.back();
    if (last == ".DS_Store" || last == "verify.wav" || last.ends_with(".mlpackage")) return true;
    // Catches files inside a package, such as "en/x.mlpackage/Data/w.bin", whose last piece does
    // not show where they lie.
    if (path.find(".mlpackage/") != std::string_view::npos) return true;

    const auto bundle =
        std::find_if(pieces.begin(), pieces.end(), [](std::string_view piece) { return piece.ends_with(".mlmodelc"); });
    // The first compiled bundle in the path decides, by exact name.
    if (bundle != pieces.end() && std::find(required.begin(), required.end(), *bundle) == required.end()) return true;
    // Whole pieces are compared, so "en/constants/x.bin" is skipped while "en/constants_bin/x.bin"
    // is kept.
    return std::find(pieces.begin(), pieces.end(), "constants") != pieces.end();
}

// `keeping` is the precision in use, and the other one is deleted: keeping int8 removes the fp16
// step model. A failed removal costs only disk space, so it is logged and the caller goes on.
void PocketTtsResourceDownloader::removeUnusedFlowlmVariant(const fs::path& languageRoot, PocketTtsPrecision keeping) {
    const std::string name(PocketTtsNames::flowlmStepFile(
        keeping == PocketTtsPrecision::int8 ? PocketTtsPrecision::fp16 : PocketTtsPrecision::int8));
    const fs::path variant = languageRoot / name;
    if (!present(variant)) return;
    try {
        fs::remove_all(variant);
        logger().info(joined({"Removed unused PocketTTS variant on disk: ", name}));
    } catch (...) {
        logger().warning(
            joined({"Failed to remove unused PocketTTS variant ", name, ": ", describe(std::current_exception())}));
    }
}

// Errors pass through to ensureModels, which turns all but cancellation into a warning.
void PocketTtsResourceDownloader::ensureBosBeforeVoice(PocketTtsLanguage language, const fs::path& languageRoot,
                                                       std::stop_token stop) {
    const std::string raw(language.rawValue());
    const std::string inFolder = joined({PocketTtsNames::constantsBinDir, "/", bosBeforeVoiceFile});
    const SingleFile file{
        languageRoot / inFolder,
        joined({language.repoSubdirectory(), "/", inFolder}),
        joined({bosBeforeVoiceFile, " (", raw, ")"}),
        true,
        joined({"Backfilling bos_before_voice.bin for cached ", raw, " pack..."}),
    };
    if (const auto bytes = fetchSingleFile(file, std::move(stop))) {
        logger().info(joined({"Wrote bos_before_voice.bin (", std::to_string(*bytes), " bytes)"}));
    }
}

// Failure is logged only at debug level, because a pack may not offer this file. Nothing is stored
// in that case, so a later ensureModels on the cached pack asks again.
void PocketTtsResourceDownloader::ensureSpeakerProjWeight(PocketTtsLanguage language, const fs::path& languageRoot,
                                                          std::stop_token stop) {
    const std::string raw(language.rawValue());
    const std::string inFolder = joined({PocketTtsNames::constantsBinDir, "/", PocketTtsNames::speakerProjWeightFile});
    const SingleFile file{
        languageRoot / inFolder,
        joined({language.repoSubdirectory(), "/", inFolder}),
        joined({PocketTtsNames::speakerProjWeightFile, " (", raw, ")"}),
        true,
        {},
    };
    try {
        if (const auto bytes = fetchSingleFile(file, std::move(stop))) {
            logger().info(
                joined({"Backfilled speaker_proj_weight.bin for ", raw, " (", std::to_string(*bytes), " bytes)"}));
        }
    } catch (...) {
        const auto error = std::current_exception();
        if (RetryPolicy::isCancellation(error)) throw;
        logger().debug(joined({"No speaker_proj_weight.bin for ", raw, " (", describe(error),
                               "); voice cloning there is unaffected or unsupported."}));
    }
}

// The destination has no language in it, so one copy at the repository root serves all packs that
// need it.
void PocketTtsResourceDownloader::ensureEncoderRecoverPinv(const fs::path& repoDir, std::stop_token stop) {
    const SingleFile file{
        repoDir / PocketTtsNames::encoderRecoverPinvFile,
        std::string(PocketTtsNames::encoderRecoverPinvFile),
        std::string(PocketTtsNames::encoderRecoverPinvFile),
        true,
        "Fetching encoder_recover_pinv.bin (voice-clone reprojection)...",
    };
    if (const auto bytes = fetchSingleFile(file, std::move(stop))) {
        logger().info(joined({"Wrote encoder_recover_pinv.bin (", std::to_string(*bytes), " bytes)"}));
    }
}

// Lets ensureModels treat this file as optional in both its branches; only a cancellation gets
// out.
void PocketTtsResourceDownloader::tryEnsureEncoderRecoverPinv(const fs::path& repoDir, std::stop_token stop) {
    try {
        ensureEncoderRecoverPinv(repoDir, std::move(stop));
    } catch (...) {
        const auto error = std::current_exception();
        if (RetryPolicy::isCancellation(error)) throw;
        logger().warning(joined({"Failed to fetch encoder_recover_pinv.bin: ", describe(error),
                                 ". Non-English live voice cloning will not re-project correctly until it is "
                                 "available; other paths are unaffected."}));
    }
}

}  // namespace aurivox
