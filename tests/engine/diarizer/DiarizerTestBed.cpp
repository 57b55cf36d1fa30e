/*
 * Builds the surroundings a diarizer test needs: a private model cache, an empty voice store and
 * synthesized speech. Each bed points XDG_DATA_HOME at its own temporary folder, while the support
 * folder with the voice file is set once and shared by the whole process, so voices have to be
 * cleared between beds. Speech made by turn can be joined into a track or passed to voiceOf for an
 * embedding to enrol.
 */
#include "DiarizerTestBed.h"

#include <cstdlib>
#include <memory>

#include "aurivox/ModelRegistry.h"
#include "aurivox/Repo.h"
#include "aurivox/diarizer/DiarizerManager.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"

namespace mirelo::testing {

namespace fs = std::filesystem;

namespace {

// Call supportFolder() first: it sets the variable that moves the profile path into the temporary
// folder, and without it this would remove profiles from wherever the path points otherwise.
void emptyVoiceFile() {
    const auto store = SpeakerProfileStore::shared(AurivoxDiarizer::profilesURL());
    for (const SpeakerProfile& profile : store->profiles()) store->remove(profile.name);
}

}  // namespace

const fs::path& DiarizerTestBed::supportFolder() {
    // The lambda runs once, on the first call, so later beds get the same path and the variable is
    // not set again.
    static const auto folder = [] {
        static TempDir process;  // outlives every test of the process
        const fs::path support = process / "support";
        ::setenv("MIRELO_SUPPORT_DIR", support.c_str(), 1);
        return support;
    }();
    return folder;
}

// The path of temp is read while data_ is being built, so temp must be constructed before it.
DiarizerTestBed::DiarizerTestBed() : data_("XDG_DATA_HOME", (temp / "data").string()) {
    supportFolder();
    emptyVoiceFile();
}

DiarizerTestBed::~DiarizerTestBed() { emptyVoiceFile(); }

fs::path DiarizerTestBed::cache() const { return temp / "data" / "Aurivox" / "Models" / "speaker-diarization"; }

fs::path DiarizerTestBed::generated(const std::string& bundle) {
    return fs::path(MIRELO_DIARIZER_TEST_MODELS) / (bundle + ".mlmodelc");
}

void DiarizerTestBed::placeModels(bool segmentation, bool embedding) const {
    fs::create_directories(cache());
    // The copy gives the generated bundle the name the diarizer looks for. It throws if the files
    // are already there, so the cache must not hold that bundle yet.
    if (segmentation)
        fs::copy(generated("segmentation"), cache() / "pyannote_segmentation.mlmodelc", fs::copy_options::recursive);
    if (embedding)
        fs::copy(generated("embedding"), cache() / "wespeaker_v2.mlmodelc", fs::copy_options::recursive);
    // The revision marker is written whichever bundles were copied, so a cache with a bundle left
    // out still carries it.
    const aurivox::Repo repo = aurivox::Repo::diarizer;
    platform::foundation::FileIO::write(
        cache() / ".aurivox-revision", aurivox::ModelRegistry::mapRevision(repo.remotePath(), repo.revision()) + "\n");
}

fs::path DiarizerTestBed::turn(const std::string& name, const std::string& voice, double seconds, double lead) const {
    // The sentence follows from the name, so a test hears the same speech in any process.
    int sentence = 0;
    // The cast keeps the sum from going negative for bytes above 127 where char is signed. For
    // "mic" it is 109 + 105 + 99 = 313, and 313 % 6 = 1 picks the second sentence.
    for (const char c : name) sentence += static_cast<unsigned char>(c);
    const fs::path spoken = temp / (name + "-spoken.wav");
    const fs::path result = temp / (name + ".wav");
    AudioTools::speak(spoken, longSentence(sentence), voice, 16000);
    // Silence is cut from the front, then from the end by reversing, cutting and reversing back.
    // Padding by the full length and trimming afterwards gives exactly the wanted duration: 6 s of
    // speech with a lead of 0 and 10 s asked for grows to 16 s and is cut to 10. Longer speech
    // loses its end.
    AudioTools::run("sox " + AudioTools::quoted(spoken) + " " + AudioTools::quoted(result) +
                    " silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse pad " + std::to_string(lead) + " " +
                    std::to_string(seconds) + " trim 0 " + std::to_string(seconds));
    return result;
}

std::vector<float> DiarizerTestBed::voiceOf(const fs::path& wav) {
    aurivox::DiarizerManager manager;
    // Loads the generated bundles directly and not from the cache, so it works before placeModels
    // and with bundles left out.
    manager.initialize(aurivox::DiarizerModels::load(generated("segmentation"), generated("embedding")));
    return manager.extractSpeakerEmbedding(AudioTools::decodeFirstChannel(wav, 16000));
}

fs::path DiarizerTestBed::joined(const std::string& name, const std::vector<fs::path>& parts) const {
    std::string command = "sox";
    // Given several inputs, sox plays them one after another, so the order of parts is the order
    // of the turns. They must share one sample rate, as the 16 kHz files from turn do.
    for (const fs::path& part : parts) command += " " + AudioTools::quoted(part);
    const fs::path result = temp / (name + ".wav");
    AudioTools::run(command + " " + AudioTools::quoted(result));
    return result;
}

std::string longSentence(int index) {
    static const std::vector<std::string> sentences{
        "The quarterly report is finished and ready for review, and the figures look better than we expected "
        "for this time of year.",
        "I will send the new numbers to the whole team before lunch, so everyone can read them before the "
        "meeting tomorrow morning.",
        "We can meet again next week and talk about the budget, the hiring plan and the new office in the "
        "north of the city.",
        "Please remember to book the meeting room for Thursday afternoon, and order enough coffee for the "
        "visitors from the other team.",
        "The customer called twice yesterday about the delayed delivery, and I promised to call them back "
        "with a firm date today.",
        "Our travel plans changed again, so the workshop moves to the second week of the month and starts "
        "an hour later.",
    };
    return sentences[static_cast<size_t>(index) % sentences.size()];
}

}  // namespace mirelo::testing
