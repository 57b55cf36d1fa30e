/*
 * Assembles everything a synthesis needs: four Core ML bundles chosen by capacity, plus the
 * tokenizer, the embedding tables and the default voice. load describes the wanted files in a
 * layout and leaves finding or downloading them to the shared repository code, which calls back
 * into loadAux with the folder. loadAux reads the side files and cross-checks them, so a mismatch
 * between them surfaces while loading and not in the middle of a synthesis.
 */
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"

#include <array>
#include <string>
#include <string_view>

#include "aurivox/ModelNames.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRepository.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace ChatterboxWispModelsNames = ModelNames::ChatterboxWisp;
namespace Repository = detail::ChatterboxRepository;

// Side files are logged under the cache folder's name: "chatterbox-wisp tables/...".
detail::ChatterboxRepository::Source chatterboxWispModelsAuxSource() {
    return {"Orvella/chatterbox-wisp-coreml", "chatterbox-wisp", "chatterbox-wisp"};
}

// The four bundles of a capacity in loading order: prefill, decode, flow, vocoder.
std::array<std::string_view, 4> modelNames(ChatterboxWispOutputCapacity capacity) {
    // Capacity affects only the flow and the vocoder; prefill and decode use the same bundles
    // either way.
    const bool extended = capacity == ChatterboxWispOutputCapacity::extended;
    return {ChatterboxWispModelsNames::prefillFile, ChatterboxWispModelsNames::decodeFile, extended ? ChatterboxWispModelsNames::flowFileExtended : ChatterboxWispModelsNames::flowFile,
            extended ? ChatterboxWispModelsNames::vocoderFileExtended : ChatterboxWispModelsNames::vocoderFile};
}

std::string path(const fs::path& repoDir, std::string_view file) { return (repoDir / file).string(); }

}  // namespace

const AppLogger& ChatterboxWispModels::logger() {
    // Built once on first use and shared by all callers from then on.
    static const AppLogger instance(LogCategory::chatterboxWispModels);
    return instance;
}

ChatterboxWispModels ChatterboxWispModels::load(const std::optional<fs::path>& directory,
                                                ChatterboxWispOutputCapacity capacity,
                                                const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const bool extended = capacity == ChatterboxWispOutputCapacity::extended;
    // The extended capacity's flow and vocoder come with the hub's "extended" variant.
    const Repository::Layout layout{Repo::chatterboxWisp,
                                    extended ? std::optional<std::string_view>("extended") : std::nullopt,
                                    modelNames(capacity),
                                    ChatterboxWispModelsNames::auxFiles,
                                    chatterboxWispModelsAuxSource(),
                                    "Chatterbox Wisp assets found in cache at ",
                                    "Downloading Chatterbox Wisp CoreML assets from HuggingFace\u2026"};
    // Filled by the callback during Repository::load, so it may be read only after that call has
    // returned. The callback assigns the struct as a whole; if loadAux throws, nothing half-read
    // is left in it.
    Aux aux;
    auto found = Repository::load(
        directory, layout, [&](const fs::path& repoDir) { aux = loadAux(repoDir); }, progressHandler, logger(), stop);
    // The indices follow the order set by modelNames, and the two must change together: swapping
    // names there would put a bundle in the wrong place here without a compile error if the model
    // types are the same.
    return {found.models[0],          found.models[1],       found.models[2],      found.models[3],
            capacity,                 std::move(aux.tokenizer), std::move(aux.tables), std::move(aux.voice),
            std::move(found.repoDir)};
}

ChatterboxWispModels::Aux ChatterboxWispModels::loadAux(const fs::path& repoDir) {
    Aux aux;
    aux.tokenizer = std::make_shared<const ChatterboxWispTokenizer>(
        path(repoDir, ChatterboxWispModelsNames::vocabFile), path(repoDir, ChatterboxWispModelsNames::mergesFile), path(repoDir, ChatterboxWispModelsNames::addedTokensFile));
    aux.tables = ChatterboxTables::loadWisp(repoDir / ChatterboxWispModelsNames::tablesFile);
    aux.voice = ChatterboxTables::loadVoice(repoDir / ChatterboxWispModelsNames::defaultVoiceFile);
    // The tables and the voice are checked first, because the row count of the text embeddings is
    // the bound for the tokenizer check that follows. With 50,276 rows, for example, the highest
    // id allowed is 50,275.
    ChatterboxTables::validateWisp(aux.tables, aux.voice);
    aux.tokenizer->validate(aux.tables.textEmb.rows);
    return aux;
}

}  // namespace aurivox
