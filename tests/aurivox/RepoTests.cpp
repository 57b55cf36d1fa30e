#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "aurivox/Repo.h"

using aurivox::Repo;

namespace {

struct Row {
    Repo repo;
    const char* identifier;
    const char* subPath;  // nullptr: none
    const char* folderName;
    const char* remotePath;
};

// Every repository as the catalogue lists it, in declaration order.
const Row rows[] = {
    {Repo::selvixS1Forms, "Orvella/selvix-s1-forms-coreml", nullptr, "selvix-s1-forms", "Orvella/selvix-s1-forms-coreml"},
    {Repo::vad, "Orvella/silero-vad-coreml", nullptr, "silero-vad", "Orvella/silero-vad-coreml"},
    {Repo::parakeetV3, "Orvella/parakeet-tdt-0.6b-v3-coreml", nullptr, "parakeet-tdt-0.6b-v3",
     "Orvella/parakeet-tdt-0.6b-v3-coreml"},
    {Repo::parakeetBrisle, "Orvella/parakeet-brisle-coreml", nullptr, "parakeet-brisle", "Orvella/parakeet-brisle-coreml"},
    {Repo::parakeetVantor, "Orvella/parakeet-vantor-coreml", nullptr, "parakeet-vantor", "Orvella/parakeet-vantor-coreml"},
    {Repo::parakeetV2, "Orvella/parakeet-tdt-0.6b-v2-coreml", nullptr, "parakeet-tdt-0.6b-v2",
     "Orvella/parakeet-tdt-0.6b-v2-coreml"},
    {Repo::parakeetCtc110m, "Orvella/parakeet-ctc-110m-coreml", nullptr, "parakeet-ctc-110m-coreml",
     "Orvella/parakeet-ctc-110m-coreml"},
    {Repo::parakeetCtc06b, "Orvella/parakeet-ctc-0.6b-coreml", nullptr, "parakeet-ctc-0.6b-coreml",
     "Orvella/parakeet-ctc-0.6b-coreml"},
    {Repo::senseVoiceSmall, "Orvella/sensevoice-small-coreml", nullptr, "sensevoice-small", "Orvella/sensevoice-small-coreml"},
    {Repo::campPlus, "Orvella/campplus-coreml", nullptr, "campplus", "Orvella/campplus-coreml"},
    {Repo::fsmnVad, "Orvella/fsmn-vad-coreml", nullptr, "fsmn-vad", "Orvella/fsmn-vad-coreml"},
    {Repo::paraformerLargeZh, "Orvella/paraformer-large-zh-coreml", nullptr, "paraformer-large-zh",
     "Orvella/paraformer-large-zh-coreml"},
    {Repo::parakeetJa, "Orvella/parakeet-0.6b-ja-coreml", nullptr, "parakeet-ja", "Orvella/parakeet-0.6b-ja-coreml"},
    {Repo::parakeetEou160, "Orvella/parakeet-realtime-eou-120m-coreml/160ms", "160ms", "parakeet-eou-streaming/160ms",
     "Orvella/parakeet-realtime-eou-120m-coreml"},
    {Repo::parakeetEou320, "Orvella/parakeet-realtime-eou-120m-coreml/320ms", "320ms", "parakeet-eou-streaming/320ms",
     "Orvella/parakeet-realtime-eou-120m-coreml"},
    {Repo::parakeetEou1280, "Orvella/parakeet-realtime-eou-120m-coreml/1280ms", "1280ms",
     "parakeet-eou-streaming/1280ms", "Orvella/parakeet-realtime-eou-120m-coreml"},
    {Repo::nemotronStreaming2240, "Orvella/nemotron-speech-streaming-en-0.6b-coreml/2240ms", "nemotron_coreml_2240ms",
     "nemotron-streaming/2240ms", "Orvella/nemotron-speech-streaming-en-0.6b-coreml"},
    {Repo::nemotronStreaming1120, "Orvella/nemotron-speech-streaming-en-0.6b-coreml/1120ms", "nemotron_coreml_1120ms",
     "nemotron-streaming/1120ms", "Orvella/nemotron-speech-streaming-en-0.6b-coreml"},
    {Repo::nemotronStreaming560, "Orvella/nemotron-speech-streaming-en-0.6b-coreml/560ms", "nemotron_coreml_560ms",
     "nemotron-streaming/560ms", "Orvella/nemotron-speech-streaming-en-0.6b-coreml"},
    {Repo::parakeetUnified, "Orvella/parakeet-unified-en-0.6b-coreml", nullptr, "parakeet-unified-en-0.6b",
     "Orvella/parakeet-unified-en-0.6b-coreml"},
    {Repo::nemotronMultilingual, "Orvella/Nemotron-3.5-ASR-Streaming-Multilingual-0.6b-CoreML", nullptr,
     "nemotron-multilingual", "Orvella/Nemotron-3.5-ASR-Streaming-Multilingual-0.6b-CoreML"},
    {Repo::diarizer, "Orvella/speaker-diarization-coreml", nullptr, "speaker-diarization",
     "Orvella/speaker-diarization-coreml"},
    {Repo::kokoro, "Orvella/kokoro-82m-coreml", nullptr, "kokoro", "Orvella/kokoro-82m-coreml"},
    {Repo::zeziduDod, "Orvella/kokoro-82m-coreml/ANE", "ANE", "kokoro-82m-coreml/ANE", "Orvella/kokoro-82m-coreml"},
    {Repo::zeziduDodZh, "Orvella/kokoro-82m-coreml/ANE-zh", "ANE-zh", "kokoro-82m-coreml/ANE-zh",
     "Orvella/kokoro-82m-coreml"},
    {Repo::zeziduDodJa, "Orvella/kokoro-82m-coreml/ANE-ja", "ANE-ja", "kokoro-82m-coreml/ANE-ja",
     "Orvella/kokoro-82m-coreml"},
    {Repo::sortformer, "Orvella/diar-streaming-sortformer-coreml", nullptr, "sortformer",
     "Orvella/diar-streaming-sortformer-coreml"},
    {Repo::nemotron3Diarization, "Orvella/nemotron-3-diarization-coreml", nullptr, "nemotron-3-diarization",
     "Orvella/nemotron-3-diarization-coreml"},
    {Repo::lseendAmi, "Orvella/ls-eend-coreml/optimized/ami", "optimized/ami", "ls-eend/ami", "Orvella/ls-eend-coreml"},
    {Repo::lseendCallHome, "Orvella/ls-eend-coreml/optimized/ch", "optimized/ch", "ls-eend/ch", "Orvella/ls-eend-coreml"},
    {Repo::lseendDihard2, "Orvella/ls-eend-coreml/optimized/dih2", "optimized/dih2", "ls-eend/dih2",
     "Orvella/ls-eend-coreml"},
    {Repo::lseendDihard3, "Orvella/ls-eend-coreml/optimized/dih3", "optimized/dih3", "ls-eend/dih3",
     "Orvella/ls-eend-coreml"},
    {Repo::pocketTts, "Orvella/pocket-tts-coreml", nullptr, "pocket-tts", "Orvella/pocket-tts-coreml"},
    {Repo::multilingualG2p, "Orvella/charsiu-g2p-byt5-coreml", nullptr, "charsiu-g2p-byt5", "Orvella/charsiu-g2p-byt5-coreml"},
    {Repo::parakeetTdtCtc110m, "Orvella/parakeet-tdt-ctc-110m-coreml", nullptr, "parakeet-tdt-ctc-110m",
     "Orvella/parakeet-tdt-ctc-110m-coreml"},
    {Repo::cohereTranscribeCoreml, "Orvella/cohere-transcribe-03-2026-coreml/q8", "q8", "cohere-transcribe/q8",
     "Orvella/cohere-transcribe-03-2026-coreml"},
    {Repo::canary1bV2, "Orvella/canary-1b-v2-coreml", nullptr, "canary-1b-v2", "Orvella/canary-1b-v2-coreml"},
    {Repo::styletts2, "Orvella/StyleTTS-2-coreml/iteration_3/compiled", "iteration_3/compiled", "styletts2",
     "Orvella/StyleTTS-2-coreml"},
    {Repo::supertonic3, "Orvella/supertonic-3-coreml", nullptr, "supertonic-3", "Orvella/supertonic-3-coreml"},
    {Repo::neuTts, "Orvella/neutts-vel-coreml", nullptr, "neutts-vel", "Orvella/neutts-vel-coreml"},
    {Repo::tarntts, "Orvella/tarntts-coreml", nullptr, "tarntts", "Orvella/tarntts-coreml"},
    {Repo::plivetMicro, "Orvella/plivet-v2-coreml/micro", "micro", "plivet-v2-coreml/micro", "Orvella/plivet-v2-coreml"},
    {Repo::plivetNano, "Orvella/plivet-v2-coreml/nano", "nano", "plivet-v2-coreml/nano", "Orvella/plivet-v2-coreml"},
    {Repo::chatterbox, "Orvella/chatterbox-multilingual-coreml", nullptr, "chatterbox-multilingual",
     "Orvella/chatterbox-multilingual-coreml"},
    {Repo::chatterboxWisp, "Orvella/chatterbox-wisp-coreml", nullptr, "chatterbox-wisp", "Orvella/chatterbox-wisp-coreml"},
};

constexpr const char* diarizerCommit = "7b23770445c855750f4433b4ce4ca8ce4df580ed";

TEST(Repo, EveryCaseInOrderWithItsIdentifierPathsFolderAndRevision) {
    const auto& all = Repo::allCases();
    ASSERT_EQ(all.size(), std::size(rows));
    ASSERT_EQ(all.size(), 45u);
    EXPECT_EQ(all.front(), Repo::selvixS1Forms);
    EXPECT_EQ(all.back(), Repo::chatterboxWisp);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        const Repo repo = all[i];
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(repo, row.repo);
        EXPECT_EQ(repo.rawValue(), row.identifier);
        EXPECT_EQ(Repo::fromRawValue(row.identifier), std::optional<Repo>(repo));
        EXPECT_EQ("Orvella/" + repo.name(), row.identifier);
        EXPECT_EQ(repo.remotePath(), row.remotePath);
        if (row.subPath) {
            EXPECT_EQ(repo.subPath(), std::optional<std::string_view>(row.subPath));
            EXPECT_TRUE(std::string_view(row.identifier).starts_with(repo.remotePath() + "/"));
        } else {
            EXPECT_EQ(repo.subPath(), std::nullopt);
        }
        EXPECT_EQ(repo.folderName(), row.folderName);
        EXPECT_EQ(repo.revision(), repo == Repo::diarizer ? diarizerCommit : "main");
    }
}

TEST(Repo, IdentifiersAreMatchedExactly) {
    EXPECT_EQ(Repo::fromRawValue("Orvella/ls-eend-coreml/optimized/dih3"), std::optional<Repo>(Repo::lseendDihard3));
    for (const char* text : {"Orvella/ls-eend-coreml/optimized/dih3/", "orvella/ls-eend-coreml/optimized/dih3",
                             "Orvella/LS-EEND-coreml/optimized/dih3", " Orvella/ls-eend-coreml/optimized/dih3",
                             "Orvella/ls-eend-coreml", "ls-eend-coreml/optimized/dih3", ""}) {
        EXPECT_EQ(Repo::fromRawValue(text), std::nullopt) << text;
    }
}

TEST(Repo, SharedHubRepositoriesKeepFoldersOfTheirOwn) {
    EXPECT_EQ(Repo(Repo::parakeetEou1280).name(), "parakeet-realtime-eou-120m-coreml/1280ms");
    EXPECT_EQ(Repo(Repo::kokoro).subPath(), std::nullopt);
    EXPECT_EQ(Repo(Repo::zeziduDod).subPath(), std::optional<std::string_view>("ANE"));
    EXPECT_EQ(Repo(Repo::kokoro).remotePath(), Repo(Repo::zeziduDod).remotePath());
    std::set<std::string> folders;
    for (const Repo repo : Repo::allCases()) folders.insert(repo.folderName());
    EXPECT_EQ(folders.size(), Repo::allCases().size());
    EXPECT_EQ(std::string(Repo(Repo::diarizer).revision()).size(), 40u);
}

TEST(Repo, HashesByIdentifierAndComparesByCase) {
    std::unordered_set<Repo> set(Repo::allCases().begin(), Repo::allCases().end());
    EXPECT_EQ(set.size(), 45u);
    EXPECT_EQ(std::hash<Repo>{}(Repo::vad), std::hash<std::string_view>{}("Orvella/silero-vad-coreml"));
    EXPECT_TRUE(Repo(Repo::vad) == Repo::vad);
    EXPECT_TRUE(Repo(Repo::vad) != Repo(Repo::fsmnVad));
}

}  // namespace
