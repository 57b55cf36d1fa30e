/*
 * Runs one track through the diarizer and puts people's names on the voices it finds. Settings and
 * models come first, then the remembered voices, since the user's voice has to be seeded before
 * the track is processed. The segments then yield one mean embedding per speaker id, and these
 * means are matched with the stored profiles. The resulting map from id to name labels both the
 * spans and the embeddings, so the two agree; an id without a match stays its own label.
 */
#include "engine/stages/AurivoxDiarizer.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizerManager.h"
#include "aurivox/diarizer/DiarizerModels.h"
#include "aurivox/shared/AudioConverter.h"
#include "core/speakers/SpeakerMatch.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/history/HistoryStore.h"
#include "engine/stages/DiarizerAvailability.h"
#include "engine/stages/DiarizerUnavailable.h"
#include "engine/stages/detail/DiarizerSetup.h"
#include "engine/support/Log.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

using detail::DiarizerSetup;

namespace {

// The sum of one speaker's segment embeddings and how many there were.
struct EmbeddingSum {
    std::vector<float> sum;
    int count = 0;
};

// Learns the user's voice from the microphone track, when it can: nothing is enrolled when
// the track cannot be read, is under 5 s, or gives no embedding.
void enrollSelf(aurivox::DiarizerManager& manager, const aurivox::AudioConverter& converter,
                SpeakerProfileStore& store, const std::filesystem::path& microphone) {
    // Covers reading, embedding and storing alike, so no standard exception from learning the
    // voice can end the diarization itself.
    try {
        const std::vector<float> samples = converter.resampleAudioFile(microphone.string());
        const auto [start, end] = AurivoxDiarizer::selfWindow(static_cast<std::int64_t>(samples.size()));
        // 80000 samples are 5 s at 16 kHz: a track of 79999 samples enrols nothing, one of 80000
        // is used whole.
        if (end - start < AurivoxDiarizer::selfMinimumSamples) return;
        const std::span<const float> window(samples.data() + start, static_cast<size_t>(end - start));
        store.enroll(AurivoxDiarizer::selfName, manager.extractSpeakerEmbedding(window), true);
    } catch (const std::exception&) {
        // The run goes on without a new sample of the user's voice.
    }
}

}  // namespace

std::filesystem::path AurivoxDiarizer::profilesURL() { return HistoryStore::dir() / "speakers.json"; }

std::pair<std::int64_t, std::int64_t> AurivoxDiarizer::selfWindow(std::int64_t n) {
    // For 100 s, n = 1600000, the start is (1600000 - 960000) / 2 = 320000 and the end 1280000,
    // which is second 20 to second 80. For n = 100000 the start is 0 and the min cuts the end to
    // 100000; for n = 0 both are 0.
    const std::int64_t start = n > selfWindowSamples ? (n - selfWindowSamples) / 2 : 0;
    return {start, std::min(start + selfWindowSamples, n)};
}

DiarizationOutcome AurivoxDiarizer::diarize(const std::filesystem::path& track,
                                            const std::optional<std::filesystem::path>& enrollSelfFrom,
                                            std::stop_token stop) const {
    aurivox::DiarizerConfig config = aurivox::DiarizerConfig::defaultConfig();
    // A threshold given by the caller wins over the room default. With neither, the speech
    // package's own default stays.
    if (clusteringThreshold) {
        config.clusteringThreshold = *clusteringThreshold;
    } else if (roomMode) {
        config.clusteringThreshold = roomClusteringThreshold;
    }
    // Depends on room mode alone, so it applies also when the caller gave a threshold.
    if (roomMode) config.minSpeechDuration = 0.5f;
    aurivox::DiarizerManager manager(config);
    try {
        // Has to run before the download call, which is what the offline switch is meant to
        // affect.
        DiarizerSetup::goOfflineWhenCached();
        manager.initialize(aurivox::DiarizerModels::download(std::nullopt, std::nullopt, {}, stop));
    } catch (const std::exception& error) {
        // A cancelled run passes its original exception on, so the caller does not mistake a
        // cancellation for missing models.
        if (stop.stop_requested()) throw;
        throw DiarizerUnavailable(DiarizerAvailability::explained(error.what()));
    }

    const aurivox::AudioConverter converter(std::nullopt, false);

    // Both stay empty when voices are not remembered; matching then has no profile to offer, and
    // no affiliation is added.
    std::vector<SpeakerMatch::Profile> profiles;
    std::map<std::string, std::string> affiliationOf;
    if (rememberVoices) {
        const auto store = SpeakerProfileStore::shared(profilesURL(), [](std::string line) { Log::write(line); });
        // Enrolment precedes the reads below, so a sample learned in this run already counts in
        // the seeded voice and the profiles. Without a microphone track, a voice stored by an
        // earlier run is still seeded.
        if (enrollSelfFrom) enrollSelf(manager, converter, *store, *enrollSelfFrom);
        if (const auto self = store->selfProfile()) DiarizerSetup::seedSelf(manager, *self);
        const std::vector<SpeakerProfile> stored = store->profiles();
        profiles = DiarizerSetup::matchProfiles(stored);
        for (const SpeakerProfile& profile : stored) {
            if (profile.affiliation && !profile.affiliation->empty()) affiliationOf[profile.name] = *profile.affiliation;
        }
    }

    // Outside any try block: a track that cannot be read ends the run with the reader's own error,
    // unlike the microphone track above.
    const std::vector<float> samples = converter.resampleAudioFile(track.string());
    const aurivox::DiarizationResult result = manager.performCompleteDiarization(samples, 16000, 0);

    // One mean embedding per speaker id, over its segments that carry one. A segment whose
    // embedding is longer or shorter than its speaker's first is left out of the mean.
    std::map<std::string, EmbeddingSum> sums;
    for (const aurivox::TimedSpeakerSegment& segment : result.segments()) {
        const std::vector<float>& embedding = segment.embedding();
        if (embedding.empty()) continue;
        EmbeddingSum& entry = sums[segment.speakerId()];
        // The first embedding of a speaker sets the length and is always counted, so every entry
        // has a count of at least 1 and the division below never meets zero. With lengths 3, 3 and
        // 2, the third is skipped and the sum is divided by 2.
        if (entry.count == 0) entry.sum.assign(embedding.size(), 0.0f);
        if (entry.sum.size() != embedding.size()) continue;
        for (size_t i = 0; i < embedding.size(); ++i) entry.sum[i] += embedding[i];
        ++entry.count;
    }
    std::map<std::string, std::vector<float>> means;
    for (const auto& [id, entry] : sums) {
        std::vector<float> mean = entry.sum;
        for (float& value : mean) value /= static_cast<float>(entry.count);
        means[id] = std::move(mean);
    }

    // A copy, because the user's own mean must stay in `means` for the outcome while being kept
    // out of the matching. That voice already carries its label, and matching could give it
    // another person's name.
    std::map<std::string, std::vector<float>> clusters = means;
    clusters.erase(std::string(selfName));
    std::map<std::string, std::string> nameOf;
    DiarizationOutcome outcome;
    for (const SpeakerMatch::Assignment& assignment :
         SpeakerMatch::assign(clusters, profiles, matchThreshold, !roomMode)) {
        if (!assignment.name) continue;
        const std::string& name = *assignment.name;
        nameOf[assignment.cluster] = name;
        const auto stored = outcome.confidence.find(name);
        // If two clusters get the same name, the higher confidence is kept: 0.71 and then 0.83
        // gives 0.83, in either order.
        outcome.confidence[name] =
            std::max(assignment.confidence, stored != outcome.confidence.end() ? stored->second : 0.0f);
        if (const auto found = affiliationOf.find(name); found != affiliationOf.end())
            outcome.affiliations[name] = found->second;
    }

    // Stays empty, and nothing is logged, outside room mode when there are no profiles to compare
    // with.
    std::string line;
    if (roomMode) {
        // Repeats the choice made for the configuration, so the line reports the threshold the run
        // used. The voice count here includes the user's own when it was found, while the other
        // branch counts only the others.
        const double sensitivity = clusteringThreshold.value_or(roomClusteringThreshold);
        line = "diarize: room mode found " + platform::foundation::countText(static_cast<std::int64_t>(means.size()), "voice", "voices") +
               " at sensitivity " + DiarizerSetup::formatted("%.2f", sensitivity) + ", named " +
               std::to_string(nameOf.size()) + " against " +
               platform::foundation::countText(static_cast<std::int64_t>(profiles.size()), "profile", "profiles");
    } else if (!profiles.empty()) {
        line = "diarize: " + platform::foundation::countText(static_cast<std::int64_t>(clusters.size()), "other voice", "other voices") + ", named " +
               std::to_string(nameOf.size()) + " at \u2265" +
               DiarizerSetup::formatted("%.2f", static_cast<double>(matchThreshold)) + " against " +
               platform::foundation::countText(static_cast<std::int64_t>(profiles.size()), "profile", "profiles");
    }
    if (!line.empty()) {
        if (log) {
            log(line);
        } else {
            Log::write(line);
        }
    }

    // Falls back to the id itself, which is how the user's voice keeps its label: it was taken out
    // of the matching and so has no entry.
    const auto labelOf = [&nameOf](const std::string& id) {
        const auto found = nameOf.find(id);
        return found != nameOf.end() ? found->second : id;
    };
    // Goes over every segment again, including those without an embedding, so a speaker can appear
    // in the spans and have no entry in the embeddings.
    for (const aurivox::TimedSpeakerSegment& segment : result.segments()) {
        outcome.spans.push_back({labelOf(segment.speakerId()), static_cast<double>(segment.startTimeSeconds()),
                                 static_cast<double>(segment.endTimeSeconds())});
    }
    // Moves the vectors out of `means`, so nothing after this may read them.
    for (auto& [id, mean] : means) outcome.embeddings[labelOf(id)] = std::move(mean);
    return outcome;
}

}  // namespace mirelo
