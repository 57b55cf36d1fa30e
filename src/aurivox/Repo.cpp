/*
 * Answers questions about a model repository from one compile-time table indexed by the enum
 * value. entry() fetches the row, and the members return its text or derive it: name() cuts the
 * account off the identifier, and remotePath() and folderName() build on name() when the row has
 * no text of its own for them. Rows with a sub path take their hub path from sharedRemotePath()
 * instead. Two static assertions tie the table to the enum and to that switch, so a mismatch stops
 * the build rather than fetching the wrong model.
 */
#include "aurivox/Repo.h"

#include <array>

namespace aurivox {
namespace {

// Includes the slash, because name() drops exactly this many characters and remotePath() puts them
// back.
constexpr std::string_view account = "Orvella/";
constexpr std::string_view mainRevision = "main";
constexpr std::string_view diarizerCommit = "7b23770445c855750f4433b4ce4ca8ce4df580ed";

struct Entry {
    Repo::Case value;
    std::string_view identifier;
    std::string_view subPath;     // empty: none
    std::string_view folderName;  // empty: the name without "-coreml"
};

// The hub repositories that several cases share, each told apart by its sub path. The
// Nemotron streaming identifiers end in the chunk length while their sub paths name the
// folder ("nemotron_coreml_2240ms"), so the remote path cannot be cut from the identifier.
constexpr std::string_view eouRepository = "Orvella/parakeet-realtime-eou-120m-coreml";
constexpr std::string_view nemotronStreamingRepository = "Orvella/nemotron-speech-streaming-en-0.6b-coreml";
constexpr std::string_view kokoroRepository = "Orvella/kokoro-82m-coreml";
constexpr std::string_view lseendRepository = "Orvella/ls-eend-coreml";
constexpr std::string_view cohereRepository = "Orvella/cohere-transcribe-03-2026-coreml";
constexpr std::string_view styleTts2Repository = "Orvella/StyleTTS-2-coreml";
constexpr std::string_view plivetRepository = "Orvella/plivet-v2-coreml";

// An empty result means that the hub path follows from the identifier itself. It is constexpr so
// that the assertion below can check it against the table while compiling.
constexpr std::string_view sharedRemotePath(Repo::Case value) {
    switch (value) {
        case Repo::parakeetEou160:
        case Repo::parakeetEou320:
        case Repo::parakeetEou1280: return eouRepository;
        case Repo::nemotronStreaming2240:
        case Repo::nemotronStreaming1120:
        case Repo::nemotronStreaming560: return nemotronStreamingRepository;
        case Repo::zeziduDod:
        case Repo::zeziduDodZh:
        case Repo::zeziduDodJa: return kokoroRepository;
        case Repo::lseendAmi:
        case Repo::lseendCallHome:
        case Repo::lseendDihard2:
        case Repo::lseendDihard3: return lseendRepository;
        case Repo::cohereTranscribeCoreml: return cohereRepository;
        case Repo::styletts2: return styleTts2Repository;
        case Repo::plivetMicro:
        case Repo::plivetNano: return plivetRepository;
        // Repo::kokoro ends up here although other cases use the same hub repository: it has no
        // sub path, so remotePath() builds "Orvella/kokoro-82m-coreml" from its identifier.
        default: return {};
    }
}

// In declaration order, so an entry sits at its case's position.
constexpr std::array<Entry, Repo::caseCount> entries{{
    {Repo::selvixS1Forms, "Orvella/selvix-s1-forms-coreml", "", ""},
    {Repo::vad, "Orvella/silero-vad-coreml", "", ""},
    {Repo::parakeetV3, "Orvella/parakeet-tdt-0.6b-v3-coreml", "", ""},
    {Repo::parakeetBrisle, "Orvella/parakeet-brisle-coreml", "", ""},
    {Repo::parakeetVantor, "Orvella/parakeet-vantor-coreml", "", ""},
    {Repo::parakeetV2, "Orvella/parakeet-tdt-0.6b-v2-coreml", "", ""},
    {Repo::parakeetCtc110m, "Orvella/parakeet-ctc-110m-coreml", "", "parakeet-ctc-110m-coreml"},
    {Repo::parakeetCtc06b, "Orvella/parakeet-ctc-0.6b-coreml", "", "parakeet-ctc-0.6b-coreml"},
    {Repo::senseVoiceSmall, "Orvella/sensevoice-small-coreml", "", ""},
    {Repo::campPlus, "Orvella/campplus-coreml", "", ""},
    {Repo::fsmnVad, "Orvella/fsmn-vad-coreml", "", ""},
    {Repo::paraformerLargeZh, "Orvella/paraformer-large-zh-coreml", "", ""},
    {Repo::parakeetJa, "Orvella/parakeet-0.6b-ja-coreml", "", "parakeet-ja"},
    {Repo::parakeetEou160, "Orvella/parakeet-realtime-eou-120m-coreml/160ms", "160ms", "parakeet-eou-streaming/160ms"},
    {Repo::parakeetEou320, "Orvella/parakeet-realtime-eou-120m-coreml/320ms", "320ms", "parakeet-eou-streaming/320ms"},
    {Repo::parakeetEou1280, "Orvella/parakeet-realtime-eou-120m-coreml/1280ms", "1280ms",
     "parakeet-eou-streaming/1280ms"},
    {Repo::nemotronStreaming2240, "Orvella/nemotron-speech-streaming-en-0.6b-coreml/2240ms", "nemotron_coreml_2240ms",
     "nemotron-streaming/2240ms"},
    {Repo::nemotronStreaming1120, "Orvella/nemotron-speech-streaming-en-0.6b-coreml/1120ms", "nemotron_coreml_1120ms",
     "nemotron-streaming/1120ms"},
    {Repo::nemotronStreaming560, "Orvella/nemotron-speech-streaming-en-0.6b-coreml/560ms", "nemotron_coreml_560ms",
     "nemotron-streaming/560ms"},
    {Repo::parakeetUnified, "Orvella/parakeet-unified-en-0.6b-coreml", "", ""},
    {Repo::nemotronMultilingual, "Orvella/Nemotron-3.5-ASR-Streaming-Multilingual-0.6b-CoreML", "",
     "nemotron-multilingual"},
    {Repo::diarizer, "Orvella/speaker-diarization-coreml", "", ""},
    {Repo::kokoro, "Orvella/kokoro-82m-coreml", "", "kokoro"},
    {Repo::zeziduDod, "Orvella/kokoro-82m-coreml/ANE", "ANE", "kokoro-82m-coreml/ANE"},
    {Repo::zeziduDodZh, "Orvella/kokoro-82m-coreml/ANE-zh", "ANE-zh", "kokoro-82m-coreml/ANE-zh"},
    {Repo::zeziduDodJa, "Orvella/kokoro-82m-coreml/ANE-ja", "ANE-ja", "kokoro-82m-coreml/ANE-ja"},
    {Repo::sortformer, "Orvella/diar-streaming-sortformer-coreml", "", "sortformer"},
    {Repo::nemotron3Diarization, "Orvella/nemotron-3-diarization-coreml", "", ""},
    {Repo::lseendAmi, "Orvella/ls-eend-coreml/optimized/ami", "optimized/ami", "ls-eend/ami"},
    {Repo::lseendCallHome, "Orvella/ls-eend-coreml/optimized/ch", "optimized/ch", "ls-eend/ch"},
    {Repo::lseendDihard2, "Orvella/ls-eend-coreml/optimized/dih2", "optimized/dih2", "ls-eend/dih2"},
    {Repo::lseendDihard3, "Orvella/ls-eend-coreml/optimized/dih3", "optimized/dih3", "ls-eend/dih3"},
    {Repo::pocketTts, "Orvella/pocket-tts-coreml", "", ""},
    {Repo::multilingualG2p, "Orvella/charsiu-g2p-byt5-coreml", "", ""},
    {Repo::parakeetTdtCtc110m, "Orvella/parakeet-tdt-ctc-110m-coreml", "", "parakeet-tdt-ctc-110m"},
    {Repo::cohereTranscribeCoreml, "Orvella/cohere-transcribe-03-2026-coreml/q8", "q8", "cohere-transcribe/q8"},
    {Repo::canary1bV2, "Orvella/canary-1b-v2-coreml", "", ""},
    {Repo::styletts2, "Orvella/StyleTTS-2-coreml/iteration_3/compiled", "iteration_3/compiled", "styletts2"},
    {Repo::supertonic3, "Orvella/supertonic-3-coreml", "", "supertonic-3"},
    {Repo::neuTts, "Orvella/neutts-vel-coreml", "", ""},
    {Repo::tarntts, "Orvella/tarntts-coreml", "", ""},
    {Repo::plivetMicro, "Orvella/plivet-v2-coreml/micro", "micro", "plivet-v2-coreml/micro"},
    {Repo::plivetNano, "Orvella/plivet-v2-coreml/nano", "nano", "plivet-v2-coreml/nano"},
    {Repo::chatterbox, "Orvella/chatterbox-multilingual-coreml", "", ""},
    {Repo::chatterboxWisp, "Orvella/chatterbox-wisp-coreml", "", ""},
}};

// Guards the plain indexing in entry(), where a swapped pair of rows would silently give each case
// the other's data. It also catches a missing row: the array's tail is then zero-filled, so with
// 44 rows the last value would be 0 at index 44. A new case needs caseCount raised and its row
// added at the same position.
constexpr bool entriesInDeclarationOrder() {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value != i) return false;
    }
    return true;
}
static_assert(entriesInDeclarationOrder(), "the catalogue must list the cases in declaration order");

// Exactly the cases with a sub path live in a shared hub repository.
constexpr bool subPathsMatchSharedRepositories() {
    for (const auto& e : entries) {
        // Fails when just one of the two is empty. A sub path without a shared repository would
        // make remotePath() return an empty text; a shared repository without a sub path would
        // never be consulted.
        if (e.subPath.empty() != sharedRemotePath(e.value).empty()) return false;
    }
    return true;
}
static_assert(subPathsMatchSharedRepositories(), "a case has a sub path exactly when it shares a hub repository");

// Needs no search: Repo::diarizer has the value 21 and sits at index 21.
const Entry& entry(Repo repo) { return entries[repo.value()]; }

}  // namespace

std::string_view Repo::rawValue() const { return entry(*this).identifier; }

// Compares whole identifiers, so a bare shared repository such as "Orvella/ls-eend-coreml" gives
// none, while "Orvella/kokoro-82m-coreml" gives kokoro and not one of its sub path cases.
std::optional<Repo> Repo::fromRawValue(std::string_view identifier) {
    for (const auto& e : entries) {
        if (e.identifier == identifier) return Repo(e.value);
    }
    return std::nullopt;
}

const std::vector<Repo>& Repo::allCases() {
    // Filled from the table on the first call and kept for the rest of the process, so the
    // returned reference stays valid.
    static const std::vector<Repo> cases = [] {
        std::vector<Repo> out;
        out.reserve(entries.size());
        for (const auto& e : entries) out.emplace_back(e.value);
        return out;
    }();
    return cases;
}

// Relies on every identifier in the table starting with the account:
// "Orvella/ls-eend-coreml/optimized/ami" gives "ls-eend-coreml/optimized/ami".
std::string Repo::name() const { return std::string(rawValue().substr(account.size())); }

std::string Repo::remotePath() const {
    const Entry& e = entry(*this);
    // Without a sub path, account and name add up to the identifier again. With one,
    // nemotronStreaming2240 must give "Orvella/nemotron-speech-streaming-en-0.6b-coreml", without
    // the "/2240ms" that name() keeps.
    if (e.subPath.empty()) return std::string(account) + name();
    return std::string(sharedRemotePath(e.value));
}

std::optional<std::string_view> Repo::subPath() const {
    const Entry& e = entry(*this);
    if (e.subPath.empty()) return std::nullopt;
    return e.subPath;
}

std::string Repo::folderName() const {
    const Entry& e = entry(*this);
    // A listed folder is used as it stands, which is how parakeetCtc110m keeps its "-coreml".
    // Changing it points the case at a different cache folder.
    if (!e.folderName.empty()) return std::string(e.folderName);
    static constexpr std::string_view suffix = "-coreml";
    std::string folder = name();
    // Removes each occurrence, not just one at the end, and searches on from where the text was
    // cut: "silero-vad-coreml" loses 7 characters at index 10 and becomes "silero-vad". The match
    // is case-sensitive, so "-CoreML" would stay; the row spelled that way lists its own folder.
    for (auto at = folder.find(suffix); at != std::string::npos; at = folder.find(suffix, at)) folder.erase(at, suffix.size());
    return folder;
}

// Gives the catalogue's own choice; ModelRegistry::mapRevision() can replace it when a caller
// passes it as the default.
std::string_view Repo::revision() const { return value_ == diarizer ? diarizerCommit : mainRevision; }

}  // namespace aurivox
