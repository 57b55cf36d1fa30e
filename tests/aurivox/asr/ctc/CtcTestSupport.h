#pragma once

#include <filesystem>
#include <string>

#include "../customvocabulary/RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::testing {

// The generated Parakeet CTC 110M set: both bundles, vocab.json (32 pieces; the blank is 32)
// and tokenizer.json.
inline std::filesystem::path generatedCtcSet() {
    return std::filesystem::path(AURIVOX_CTC_TEST_MODELS) / "parakeet-ctc-110m-coreml";
}

// The tone-coded bundles of the keyword spotter's tests: a sine of 250·k Hz (k = 1..31) names
// token 25·k, which then beats the blank (id 1024, the last of 1025 columns) by 20; silence
// leaves the blank. Frames of 1280 samples, 188 per 240000-sample window. Mels: "mel_standard",
// "mel_rank1_half", "mel_rank4", "mel_no_features", "mel_zero_length"; encoders:
// "encoder_standard" (needs "input_1"), "encoder_channel_major", "encoder_post" (takes
// "mel_rank4"), "encoder_rank2", "encoder_no_head".
inline constexpr int toneCtcBlank = 1024;
inline constexpr int toneCtcColumns = 1025;
inline constexpr int toneCtcFrames = 188;

inline std::filesystem::path toneCtcBundle(const std::string& name) {
    return std::filesystem::path(AURIVOX_CTC_TEST_MODELS) / "tone" / (name + ".mlmodelc");
}

// A model set of the two bundles (no vocabulary: the spotter reads none).
inline CtcModels toneCtcModels(const std::string& mel = "mel_standard",
                               const std::string& encoder = "encoder_standard") {
    CtcModels models;
    models.melSpectrogram = platform::coreml::MLModel::load(toneCtcBundle(mel));
    models.encoder = platform::coreml::MLModel::load(toneCtcBundle(encoder));
    return models;
}

// Writes the text files of a tone-coded CTC folder: vocab.json names every piece below the blank
// "p<id>", and tokenizer.json spells the letters of the tone code.
inline void writeToneCtcTexts(const std::filesystem::path& folder) {
    platform::foundation::Json pieces = platform::foundation::Json::object();
    for (int id = 0; id < toneCtcBlank; ++id) pieces[std::to_string(id)] = "p" + std::to_string(id);
    std::filesystem::create_directories(folder);
    platform::foundation::FileIO::write(folder / "vocab.json", pieces.dump());
    writeToneTokenizer(folder);
}

// The tone bundles with the vocabulary read from a folder that `writeToneCtcTexts` wrote.
inline CtcModels toneCtcModelsReading(const std::filesystem::path& folder, const std::string& mel = "mel_standard") {
    CtcModels models = toneCtcModels(mel);
    models.vocabulary = CtcModels::loadVocabulary(folder);
    return models;
}

// Both at once: the folder written, then the models that read it.
inline CtcModels toneCtcVocabularySet(const std::filesystem::path& folder) {
    writeToneCtcTexts(folder);
    return toneCtcModelsReading(folder);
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
