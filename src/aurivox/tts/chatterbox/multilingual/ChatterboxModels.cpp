/*
 * Assembles the engine's model set from its repository folder. load() describes the folder in a
 * Layout and hands it to the shared repository code, which returns the four models and calls back
 * into loadAux() for the tokenizer, tables and voice. Both results are then joined in one
 * ChatterboxModels value.
 */
#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"

#include <array>
#include <string_view>

#include "aurivox/ModelNames.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRepository.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace ChatterboxModelsNames = ModelNames::Chatterbox;
namespace Repository = detail::ChatterboxRepository;

// Auxiliary files are logged as "chatterbox <file>".
detail::ChatterboxRepository::Source chatterboxModelsAuxSource() {
    return {"Orvella/chatterbox-multilingual-coreml", "chatterbox-multilingual", "chatterbox"};
}

// The four bundles in loading order.
constexpr std::array<std::string_view, 4> modelFiles{ChatterboxModelsNames::prefillFile, ChatterboxModelsNames::decodeFile, ChatterboxModelsNames::flowFile,
                                                     ChatterboxModelsNames::vocoderFile};

}  // namespace

const AppLogger& ChatterboxModels::logger() {
    static const AppLogger instance(LogCategory::chatterboxModels);
    return instance;
}

ChatterboxModels ChatterboxModels::load(const std::optional<fs::path>& directory,
                                        const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    // Filled by position: the two closing messages have the same type, so swapping them would
    // compile and show only in the log.
    const Repository::Layout layout{Repo::chatterbox,
                                    std::nullopt,
                                    modelFiles,
                                    ChatterboxModelsNames::auxFiles,
                                    chatterboxModelsAuxSource(),
                                    "Chatterbox assets found in cache at ",
                                    "Downloading Chatterbox Multilingual CoreML assets from HuggingFace\u2026"};
    Aux aux;
    // The callback may run twice, the second time after a repair, so it assigns a complete new Aux
    // each time.
    auto found = Repository::load(
        directory, layout, [&](const fs::path& repoDir) { aux = loadAux(repoDir); }, progressHandler, logger(), stop);
    // The indices follow modelFiles; the four pointers share one type, so an order changed in one
    // place alone would still compile and mix up the models.
    return {found.models[0],       found.models[1],       found.models[2],      found.models[3],
            std::move(aux.tokenizer), std::move(aux.tables), std::move(aux.voice), std::move(found.repoDir)};
}

// The checks belong in here, not after the load: a throw from this method is what makes the
// repository code fetch the files again.
ChatterboxModels::Aux ChatterboxModels::loadAux(const fs::path& repoDir) {
    Aux aux;
    aux.tokenizer = std::make_shared<const ChatterboxTokenizer>(repoDir / ChatterboxModelsNames::tokenizerFile);
    aux.tables = ChatterboxTables::load(repoDir / ChatterboxModelsNames::tablesFile);
    aux.voice = ChatterboxTables::loadVoice(repoDir / ChatterboxModelsNames::defaultVoiceFile);
    ChatterboxTables::validate(aux.tables, aux.voice);
    aux.tokenizer->validate(aux.tables.textEmb.rows);
    return aux;
}

}  // namespace aurivox
