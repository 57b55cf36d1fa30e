/*
 * Keeps recent microphone audio in a ring and turns a time range of it into a speaker label. A
 * turn is cut out, checked for length and level, embedded and assigned to a speaker in the
 * database, whose id is then mapped to a display label. The ring, the database and the labels are
 * touched on one serial queue, which takes the place of locks. Labels need a start that succeeded,
 * but audio fed before that already counts towards the time base.
 */
#include "engine/stages/LiveDiarizer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "aurivox/diarizer/DiarizerModels.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/DiarizerAvailability.h"
#include "engine/stages/detail/DiarizerSetup.h"
#include "engine/support/Log.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

using detail::DiarizerSetup;

namespace {

// The whole value as a 32-bit float; nothing for an absent variable or any other text.
std::optional<float> number(const platform::foundation::Environment& environment, std::string_view name) {
    const std::optional<std::string> text = environment.value(name);
    if (!text || text->empty()) return std::nullopt;
    float value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // trailing text: "2.5s" gives nothing and the default stays.
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::int64_t ringCapacity(double windowSeconds) {
    const double samples = windowSeconds * LiveDiarizer::sampleRate;
    // A NaN or infinite product must not reach the cast, which would be undefined, and a negative
    // one would become a huge ring size. A window of 30 s gives 480,000 samples.
    if (!std::isfinite(samples) || samples <= 0) return 0;
    return static_cast<std::int64_t>(samples);
}

}  // namespace

LiveDiarizer::Tunables LiveDiarizer::Tunables::from(const platform::foundation::Environment& environment) {
    Tunables tunables;
    tunables.minNewVoiceSeconds = number(environment, "MIRELO_LIVE_MINNEW").value_or(tunables.minNewVoiceSeconds);
    tunables.shortTurnSeconds = number(environment, "MIRELO_LIVE_SHORT").value_or(tunables.shortTurnSeconds);
    tunables.joinFactor = number(environment, "MIRELO_LIVE_JOIN").value_or(tunables.joinFactor);
    tunables.mergeFactor = number(environment, "MIRELO_LIVE_MERGE").value_or(tunables.mergeFactor);
    return tunables;
}

const LiveDiarizer::Tunables& LiveDiarizer::Tunables::process() {
    static const Tunables tunables = from(platform::foundation::Environment::process());
    return tunables;
}

// The initialisers build on one another: assignThreshold_ comes from threshold_ and ring_ is sized
// by capacity_, so the class must keep declaring them in that order. With the default threshold of
// 0.75, the assignment threshold is 0.9.
LiveDiarizer::LiveDiarizer(std::optional<float> clusteringThreshold, float matchThreshold, bool rememberVoices,
                           double windowSeconds, LogFunction log, Tunables tunables)
    : converter_(static_cast<double>(sampleRate), false),
      threshold_(clusteringThreshold.value_or(defaultThreshold)),
      assignThreshold_(threshold_ * 1.2f),
      matchThreshold_(matchThreshold),
      rememberVoices_(rememberVoices),
      capacity_(ringCapacity(windowSeconds)),
      ring_(static_cast<size_t>(capacity_), 0.0f),
      tunables_(tunables),
      log_(std::move(log)),
      queue_("org.mirelo.livediarize") {}

// Queued feeds reach the members through a captured this, so they have to be done before the
// members go.
LiveDiarizer::~LiveDiarizer() { queue_.drain(); }

void LiveDiarizer::write(const std::string& line) const {
    if (log_) {
        log_(line);
    } else {
        Log::write(line);
    }
}

// Models and voices are prepared in locals on the calling thread, and only the finished manager is
// handed over on the queue. Until then resolve finds no diarizer_ and gives no label, while feed
// can already fill the ring.
bool LiveDiarizer::start(std::stop_token stop) {
    std::unique_ptr<aurivox::DiarizerManager> manager;
    std::vector<SpeakerMatch::Profile> profiles;
    try {
        DiarizerSetup::goOfflineWhenCached();
        aurivox::DiarizerModels models = aurivox::DiarizerModels::download(std::nullopt, std::nullopt, {}, stop);
        aurivox::DiarizerConfig config = aurivox::DiarizerConfig::defaultConfig();
        config.clusteringThreshold = threshold_;
        config.minSpeechDuration = 0.5f;
        manager = std::make_unique<aurivox::DiarizerManager>(config);
        manager->initialize(std::move(models));
    } catch (const std::exception& error) {
        const std::string reason = DiarizerAvailability::explained(error.what());
        queue_.sync([&] { unavailableReason_ = reason; });
        write("livediarize: unavailable (" + reason + ") \u2014 live turns stay \"Me\"");
        return false;
    }
    if (rememberVoices_) {
        const auto store =
            SpeakerProfileStore::shared(AurivoxDiarizer::profilesURL(), [](std::string line) { Log::write(line); });
        // The manager is still local to this call, so the voice can be seeded without going
        // through the queue.
        if (const auto self = store->selfProfile()) DiarizerSetup::seedSelf(*manager, *self);
        profiles = DiarizerSetup::matchProfiles(store->profiles());
    }
    // Counted now because the vector is moved into profiles_ below, and the log line still needs
    // the number.
    const size_t remembered = profiles.size();
    queue_.sync([&] {
        profiles_ = std::move(profiles);
        diarizer_ = std::move(manager);
    });
    write("livediarize: ready at sensitivity " + DiarizerSetup::formatted("%.2f", static_cast<double>(threshold_)) +
          ", " + platform::foundation::countText(static_cast<std::int64_t>(remembered), "remembered voice", "remembered voices"));
    return true;
}

void LiveDiarizer::feed(platform::avfoundation::AVAudioPCMBuffer buffer) {
    queue_.async([this, buffer = std::move(buffer)] {
        std::vector<float> samples;
        try {
            // Converting on the queue means converter_ handles one buffer at a time, so feed needs
            // no lock around it.
            samples = converter_.resampleBuffer(buffer);
        } catch (const std::exception&) {
            return;
        }
        for (float sample : samples) {
            // written_ counts samples since the first and is not wrapped; sample i lives in slot i
            // % capacity_, so a full ring overwrites its oldest sample. With 480,000 slots, sample
            // 480,005 lands in slot 5. The check keeps an empty ring from a remainder by zero.
            if (capacity_ > 0) ring_[static_cast<size_t>(written_ % capacity_)] = sample;
            ++written_;
        }
    });
}

std::optional<std::string> LiveDiarizer::unavailableReason() {
    std::optional<std::string> reason;
    queue_.sync([&] { reason = unavailableReason_; });
    return reason;
}

std::optional<std::string> LiveDiarizer::label(double start, double end) {
    std::optional<std::string> result;
    queue_.sync([&] { result = resolve(start, end); });
    return result;
}

// The reference is guarded only while change runs on the queue, so change must not keep it for
// later.
void LiveDiarizer::adjustSpeakers(const std::function<void(aurivox::SpeakerManager&)>& change) {
    queue_.sync([&] {
        if (diarizer_) change(diarizer_->speakerManager());
    });
}

// Counts refusals by reason so that a frequent one cannot flood the log: the first three are
// written in full, the fourth announces the silence and later ones write nothing. The previous
// label is returned, or none if no turn has been judged yet.
std::optional<std::string> LiveDiarizer::refuse(const std::string& reason, const std::string& detail) {
    const int count = ++refusals_[reason];
    if (count <= loggedRefusalsPerReason) {
        write("livediarize: no label (" + reason + ") \u2014 " + detail);
    } else if (count == loggedRefusalsPerReason + 1) {
        write("livediarize: further " + reason + " refusals not logged");
    }
    return lastLabel_;
}

// Must run on the queue. The checks go from cheap to costly, and a turn that fails one leaves
// through refuse without changing lastLabel_ or the decision count.
std::optional<std::string> LiveDiarizer::resolve(double start, double end) {
    if (!diarizer_) return std::nullopt;

    const auto ringDetail = [&] {
        return DiarizerSetup::formatted("%.1f\u2013%.1fs asked, %.1fs fed, %.0fs held", start, end,
                                        static_cast<double>(written_) / sampleRate,
                                        static_cast<double>(capacity_) / sampleRate);
    };
    // Indices as doubles first, so a time far outside any ring cannot overflow.
    const double first = std::trunc(start * sampleRate);
    const double last = std::trunc(end * sampleRate);
    const double hi = std::min(static_cast<double>(written_), last);
    // An end beyond the audio fed so far is cut back to what has arrived, but a start older than
    // the oldest held sample refuses the whole turn. With 480,000 slots and 800,000 samples fed,
    // lo is 320,000: a turn starting at 19 s (304,000) is refused, one at 21 s (336,000) is taken.
    const double lo = static_cast<double>(std::max<std::int64_t>(0, written_ - capacity_));
    if (!std::isfinite(start) || !std::isfinite(end) || capacity_ <= 0 || first < lo || first >= hi)
        return refuse("ring", ringDetail());

    // The range check puts first below hi and not below zero, so the casts fit and n is at least
    // 1, which the division for the rms relies on.
    const auto s = static_cast<std::int64_t>(first);
    const auto n = static_cast<std::int64_t>(hi) - s;
    std::vector<float> window(static_cast<size_t>(n));
    // Each index is wrapped on its own, so the copy comes out in time order even when the stretch
    // crosses the end of the ring.
    for (std::int64_t k = 0; k < n; ++k) window[static_cast<size_t>(k)] = ring_[static_cast<size_t>((s + k) % capacity_)];
    const float seconds = static_cast<float>(n) / static_cast<float>(sampleRate);
    const auto secondsText = DiarizerSetup::formatted("%.1f", static_cast<double>(seconds));

    // Measured after the cut to the audio that has arrived, so a long turn that is mostly still to
    // come is refused as short too.
    if (seconds < 1.0f) return refuse("short", secondsText + "s");

    double squares = 0;
    float peak = 0;
    for (float sample : window) {
        squares += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    const auto rms = static_cast<float>(std::sqrt(squares / static_cast<double>(n)));
    // Has to come before the gain, which divides by rms.
    if (rms < 0.001f)
        return refuse("silent", DiarizerSetup::formatted("%.1fs at rms %.4f", static_cast<double>(seconds),
                                                         static_cast<double>(rms)));

    // Aims at an rms of 0.05 but keeps the peak at or below 0.95, so a quiet turn with one loud
    // click is not driven past full scale. At rms 0.01 and peak 0.5 the first term asks for 5, the
    // second allows 1.9, and 1.9 is applied. Loud turns are scaled down the same way.
    const float gain = std::min(0.05f / rms, peak <= 0.000001f ? 950000.0f : 0.95f / peak);
    if (std::fabs(gain - 1.0f) > 0.01f) {
        // Only the copied window is scaled; the ring keeps the samples as fed, so an overlapping
        // turn starts from the same audio.
        for (float& sample : window) sample *= gain;
    }

    std::vector<float> embedding;
    try {
        embedding = diarizer_->extractSpeakerEmbedding(window);
    } catch (const std::exception& error) {
        return refuse("embed", secondsText + "s: " + error.what());
    }
    if (!diarizer_->validateEmbedding(embedding))
        return refuse("embedding", std::to_string(embedding.size()) + " dims rejected");

    aurivox::SpeakerManager& speakers = diarizer_->speakerManager();
    const aurivox::SpeakerManager::FoundSpeaker nearest = speakers.findSpeaker(embedding, 10.0f);
    // Stops a short turn that is far from the known voices before assignSpeaker can open a new one
    // for it. With the defaults, 1.5 s at distance 1.0 is refused against 0.9, while 2.5 s at the
    // same distance goes on.
    if (seconds < tunables_.minNewVoiceSeconds && nearest.distance > assignThreshold_)
        return refuse("short-new", DiarizerSetup::formatted("%.1fs, nearest %.3f", static_cast<double>(seconds),
                                                            static_cast<double>(nearest.distance)));

    // Short turns get a looser limit so that they join a known voice more readily: below 3 s the
    // default 0.9 becomes 0.99. Turns under 2 s are already within 0.9 after the check above, so
    // by default this matters between 2 and 3 s.
    const float threshold =
        seconds < tunables_.shortTurnSeconds ? assignThreshold_ * tunables_.joinFactor : assignThreshold_;
    const std::optional<aurivox::Speaker> assigned =
        speakers.assignSpeaker(embedding, seconds, 1.0f, threshold, std::nullopt);
    if (!assigned) return refuse("assign", secondsText + "s, " + std::to_string(embedding.size()) + " dims \u2192 nil");

    ++decisions_;
    if (decisions_ <= loggedDecisions) {
        write("livediarize: " + secondsText + "s \u2192 " + assigned->id() + " (nearest " +
              nearest.id.value_or("none") + " at " +
              DiarizerSetup::formatted("%.3f", static_cast<double>(nearest.distance)) + ", assign at " +
              DiarizerSetup::formatted("%.2f", static_cast<double>(assignThreshold_)) + ")");
    }
    // Runs on every eighth decision, and before the label lookup, so a turn whose speaker has just
    // been merged away gets the surviving voice's label if that voice has one.
    if (decisions_ % mergeEvery == 0) mergePass();

    const std::string chosen = labelFor(*assigned, embedding);
    lastLabel_ = chosen;
    return chosen;
}

// The first label found for a speaker id is stored and reused, so later turns keep it whatever
// their own embedding would match, until a merge replaces it. The remembered voices are therefore
// compared only with the first turn of each new id.
std::string LiveDiarizer::labelFor(const aurivox::Speaker& speaker, const std::vector<float>& embedding) {
    if (speaker.isPermanent && speaker.id() == AurivoxDiarizer::selfName) return std::string(AurivoxDiarizer::selfName);
    if (const auto found = labels_.find(speaker.id()); found != labels_.end()) return found->second;

    const SpeakerMatch::Profile* best = nullptr;
    float bestSimilarity = 0;
    for (const SpeakerMatch::Profile& profile : profiles_) {
        const float similarity = profile.similarity(embedding);
        // The second test also drops NaN, which compares false with the threshold and would
        // otherwise slip through, and it keeps out similarities of zero or less when the threshold
        // is that low.
        if (similarity < matchThreshold_ || !(similarity > 0)) continue;
        // The strict comparison keeps the earlier profile on a tie.
        if (!best || similarity > bestSimilarity) {
            best = &profile;
            bestSimilarity = similarity;
        }
    }
    std::string chosen = best ? best->name : "Speaker " + std::to_string(nextAnonymous_++);
    labels_[speaker.id()] = chosen;
    return chosen;
}

void LiveDiarizer::mergePass() {
    aurivox::SpeakerManager& speakers = diarizer_->speakerManager();
    std::set<std::string> eligible;
    for (const aurivox::Speaker& speaker : speakers.getSpeakerList()) {
        // A speaker needs two updates to take part, so a voice heard once is neither merged away
        // nor merged into; permanent speakers are left out on both sides as well.
        if (speaker.updateCount >= 2 && !speaker.isPermanent) eligible.insert(speaker.id());
    }
    for (const auto& pair : speakers.findMergeablePairs(assignThreshold_ * tunables_.mergeFactor, true)) {
        if (!eligible.contains(pair.speakerToMerge) || !eligible.contains(pair.destination)) continue;
        speakers.mergeSpeaker(pair.speakerToMerge, pair.destination, std::nullopt, true);
        const auto destination = labels_.find(pair.destination);
        // A surviving speaker without a label has nothing to pass on; it gets one when labelFor
        // next sees it.
        if (destination == labels_.end()) continue;
        const auto source = labels_.find(pair.speakerToMerge);
        write("livediarize: merged " + (source != labels_.end() ? source->second : pair.speakerToMerge) + " into " +
              destination->second);
        // Replaces the merged id's own label, say "Speaker 3" with "Speaker 1". The number 3 is
        // not handed out again, as the counter only rises.
        labels_[pair.speakerToMerge] = destination->second;
    }
}

}  // namespace mirelo
