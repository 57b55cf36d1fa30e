/*
 * Loads the Supertonic-3 models and turns text into speech by cutting it into chunks, running the
 * synthesizer on each and joining the samples with silence between them. The model store and the
 * synthesizer are shared state under mutex_, which synthesis holds only long enough to copy a
 * pointer, so inference does not block other callers. initialize() must succeed before
 * synthesize(), and cleanup() brings back the uninitialised state.
 */
#include "aurivox/tts/supertonic3/Supertonic3Manager.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3TextChunker.h"
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3UnicodeProcessor.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;

namespace {

// The character table: a JSON array of 64-bit integers.
std::vector<std::int64_t> readIndexer(const fs::path& file) {
    // Failures to read, to parse and to find integers all leave as unicodeIndexerLoadFailed, so
    // callers handle one error type.
    try {
        const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file));
        if (!json.is_array()) throw platform::foundation::JsonError("the table is not a JSON array");
        std::vector<std::int64_t> table;
        table.reserve(json.size());
        for (const auto& entry : json) {
            const auto id = platform::foundation::JsonRead::as<std::int64_t>(entry);
            if (!id) {
                // The table's size is the index of the failing entry, because all earlier ones
                // were added: a bad third entry is reported as entry 2.
                throw platform::foundation::JsonError("entry " + std::to_string(table.size()) + " is not an integer");
            }
            table.push_back(*id);
        }
        return table;
    } catch (...) {
        throw Supertonic3Error::unicodeIndexerLoadFailed(
            platform::foundation::localizedDescription(std::current_exception()));
    }
}

// silence x sample rate samples, the 32-bit product truncated. One too long to count asks for
// more than any buffer holds, which the buffer refuses.
std::size_t silenceLength(float silence, int sampleRate) {
    // For example, 0.05 seconds at 44,100 Hz give 2205 samples.
    const float samples = silence * static_cast<float>(sampleRate);
    // The negated comparison also catches a product that is not a number. The bound lies just
    // below 2 to the 64th, because converting a float beyond the integer's range is undefined.
    if (!(samples < 1.8e19F)) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(samples);
}

// Turns a stop request into an exception; synthesize() calls it between chunks.
void check(const std::stop_token& stop) {
    if (stop.stop_requested()) throw platform::foundation::CancellationError();
}

}  // namespace

// Only stores the settings; the models are loaded by initialize().
Supertonic3Manager::Supertonic3Manager(std::optional<fs::path> directory, MLComputeUnits computeUnits,
                                       Supertonic3VectorEstimator vectorEstimator, UniformSource uniform)
    : logger_(LogCategory::supertonic3Manager),
      directory_(std::move(directory)),
      computeUnits_(computeUnits),
      vectorEstimatorOption_(vectorEstimator),
      uniform_(std::move(uniform)) {}

std::unique_ptr<Supertonic3Manager> Supertonic3Manager::downloadAndCreate(std::optional<fs::path> cacheDirectory,
                                                                          MLComputeUnits computeUnits,
                                                                          Supertonic3VectorEstimator vectorEstimator,
                                                                          std::stop_token stop) {
    auto manager = std::make_unique<Supertonic3Manager>(std::move(cacheDirectory), computeUnits, vectorEstimator);
    // If loading throws, the unique pointer frees the manager and the error reaches the caller.
    manager->initialize(std::move(stop));
    return manager;
}

bool Supertonic3Manager::isAvailable() const {
    std::lock_guard lock(mutex_);
    return synthesizer_ != nullptr;
}

void Supertonic3Manager::initialize(std::stop_token stop) {
    // The synthesizer is the sign of a finished load, the same test that isAvailable() makes.
    std::unique_lock lock(mutex_);
    // The load keeps the store and the synthesizer itself once both are made.
    sharedLoad_.run(lock, stop, [&] { return synthesizer_ != nullptr; }, [&] { load(stop); });
}

// Builds everything in local variables and takes mutex_ only to publish. A failure on the way
// leaves store_ and synthesizer_ as they were.
void Supertonic3Manager::load(std::stop_token stop) {
    auto store = std::make_shared<Supertonic3ModelStore>(directory_, computeUnits_, vectorEstimatorOption_);
    // Must come before the indexer file is read, since this load provides the model files.
    store->loadIfNeeded(std::move(stop));
    const fs::path indexer = store->unicodeIndexerURL();
    auto synthesizer = std::make_shared<const Supertonic3Synthesizer>(
        AppLogger(LogCategory::supertonic3Synthesizer), store, Supertonic3UnicodeProcessor(readIndexer(indexer)),
        uniform_);
    {
        // Both pointers change under one lock, so no other thread sees a new store with an old
        // synthesizer.
        std::lock_guard lock(mutex_);
        store_ = std::move(store);
        synthesizer_ = std::move(synthesizer);
    }
    logger_.info("Supertonic-3 ready (compute units: " + MLModelConfigurationUtils::computeUnitsName(computeUnits_) +
                 ")");
}

Supertonic3Manager::Speech Supertonic3Manager::synthesize(const std::string& text, const std::string& language,
                                                          const Supertonic3VoiceStyle& style, int totalSteps,
                                                          float speed, float silenceDuration, std::stop_token stop) {
    // This copy keeps the synthesizer object alive until the call ends, even if cleanup() drops
    // the manager's own pointer meanwhile.
    std::shared_ptr<const Supertonic3Synthesizer> synthesizer;
    {
        std::lock_guard lock(mutex_);
        synthesizer = synthesizer_;
    }
    if (!synthesizer) throw Supertonic3Error::notInitialized();

    // Every chunk's tagged text fits the models' positions, so none is cut short; the measure
    // checks the language too, at the first chunk.
    const Supertonic3UnicodeProcessor& processor = synthesizer->processor();
    // Two limits apply to a chunk: 57 or 70 characters by language, and 128 positions for the
    // processed text, which the callback measures.
    const auto chunks = Supertonic3TextChunker::chunk(
        text, Supertonic3Constants::maxChunkLength(language),
        [&](const std::string& chunk) { return processor.processedLength(chunk, language); },
        static_cast<std::size_t>(Supertonic3Constants::textTFixed));
    if (chunks.empty()) throw Supertonic3Error::emptyText();

    const int sampleRate = synthesizer->store()->config().ae.sampleRate;
    // A silence that is not above zero (or not a number) counts as none.
    const float silence = silenceDuration > 0 ? silenceDuration : 0.0F;
    // Worked out once, since the same gap goes between all chunks; a single chunk does not use it.
    const std::size_t silenceSamples = silenceLength(silence, sampleRate);

    auto first = synthesizer->infer(chunks.front(), language, style, totalSteps, speed, stop);
    // A single chunk is returned as it is, with no silence added.
    if (chunks.size() == 1) return {std::move(first.samples), first.duration};

    Speech speech{std::move(first.samples), first.duration};
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        // Ends a long text between chunks; infer() is given the same stop token. The speech joined
        // so far is discarded.
        check(stop);
        const auto next = synthesizer->infer(chunks[i], language, style, totalSteps, speed, stop);
        // Silence goes before each later chunk, so there is none at the start or the end.
        speech.samples.insert(speech.samples.end(), silenceSamples, 0.0F);
        speech.samples.insert(speech.samples.end(), next.samples.begin(), next.samples.end());
        // Chunks of 2.0, 1.5 and 1.0 seconds with 0.05 of silence add up to 4.6. The silence is
        // added in seconds, not from the truncated sample count.
        speech.duration += silence + next.duration;
    }
    return speech;
}

// Takes the store out under the lock and unloads it after release, so other callers do not wait
// for the unloading. A second call finds a null pointer and does nothing.
void Supertonic3Manager::cleanup() {
    std::shared_ptr<Supertonic3ModelStore> store;
    {
        std::lock_guard lock(mutex_);
        store = std::move(store_);
        synthesizer_.reset();
    }
    if (store) store->unload();
}

// Null before a successful initialize() and after cleanup(). The returned pointer shares
// ownership, so the store object outlives a later cleanup(), which still unloads it.
std::shared_ptr<Supertonic3ModelStore> Supertonic3Manager::modelStore() const {
    std::lock_guard lock(mutex_);
    return store_;
}

}  // namespace aurivox
