#include "platform/speech/detail/PocketSphinxSession.h"

#include <pocketsphinx.h>

#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <type_traits>

#include "platform/speech/SpeechError.h"

namespace platform::speech::detail {

namespace {

// The block size of pocketsphinx's own continuous listener; the voice-activity detector's
// decisions depend on it, so the same audio gives the same utterances in file and live use.
constexpr size_t blockSamples = 2048;
constexpr std::int32_t sampleRate = 16000;

static_assert(std::is_same_v<mfcc_t, float>, "the cepstral mean is kept as floats");

bool isFiller(const char* word) { return word[0] == '<' || word[0] == '[' || word[0] == '+'; }

avfoundation::CMTime samplesTime(std::int64_t samples) { return avfoundation::CMTime::make(samples, sampleRate); }

// The library's log is one process-wide file handle that every decoder writes to, and naming
// a log file per decoder would replace (and close) it under the feet of the others. It is
// switched off once, before the first decoder, instead.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

cmn_t* sessionCepstralMean(ps_decoder_t* decoder) {
    feat_t* features = ps_get_feat(decoder);
    return features ? features->cmn_struct : nullptr;
}

constexpr double sessionSilentLevel = -std::numeric_limits<double>::infinity();

}  // namespace

PocketSphinxSession::PocketSphinxSession(const std::filesystem::path& acousticModel,
                                         const std::filesystem::path& languageModel,
                                         const std::filesystem::path& dictionary, bool volatileResults)
    : volatileResults_(volatileResults),
      gate_(keptSilenceSamples, 32768.0 * std::pow(10.0, quietDecibels / 20.0)),
      previousLoudest_(sessionSilentLevel),
      utteranceLoudest_(sessionSilentLevel) {
    silenceLibraryLog();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.c_str(), "-lm",
                                   languageModel.c_str(), "-dict", dictionary.c_str(),
                                   static_cast<const char*>(nullptr));
    if (!config) throw SpeechError::recognizerFailed("the decoder's settings were refused");
    decoder_ = ps_init(config);
    cmd_ln_free_r(config);  // the decoder keeps its own reference
    if (!decoder_) throw SpeechError::recognizerFailed("the model could not be loaded");
    const std::int32_t frameRate = cmd_ln_int32_r(ps_get_config(decoder_), "-frate");
    if (frameRate > 0) samplesPerFrame_ = sampleRate / frameRate;
    try {
        startUtterance();
        pending_.reserve(blockSamples);
        // The second of silence the gate counts as heard: a fresh detector knows nothing of the
        // track's level yet and would take its first moments for speech, whatever they hold.
        const std::vector<std::int16_t> quiet(static_cast<size_t>(keptSilenceSamples), 0);
        RecognizerOutput none;
        decode(quiet, none);
    } catch (...) {
        ps_free(decoder_);
        throw;
    }
}

PocketSphinxSession::~PocketSphinxSession() {
    if (decoder_) ps_free(decoder_);
}

RecognizerOutput PocketSphinxSession::accept(std::span<const std::int16_t> samples) {
    RecognizerOutput out;
    if (finished_) return out;
    passed_.clear();
    gate_.pass(samples, passed_);
    decode(passed_, out);
    return out;
}

void PocketSphinxSession::decode(std::span<const std::int16_t> samples, RecognizerOutput& out) {
    while (!samples.empty()) {
        const size_t take = std::min(blockSamples - pending_.size(), samples.size());
        pending_.insert(pending_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
        samples = samples.subspan(take);
        if (pending_.size() == blockSamples) {
            process(pending_.data(), pending_.size(), out);
            pending_.clear();
        }
    }
}

void PocketSphinxSession::process(const std::int16_t* samples, size_t count, RecognizerOutput& out) {
    const double loudest = levels_.add({samples, count});
    if (ps_process_raw(decoder_, samples, count, FALSE, FALSE) < 0)
        throw SpeechError::recognizerFailed("decoding failed");
    const bool inSpeech = ps_get_in_speech(decoder_) != 0;
    if (inSpeech && !inUtterance_) {
        inUtterance_ = true;
        // The detector keeps a few frames from before it heard speech.
        utteranceLoudest_ = previousLoudest_;
    }
    previousLoudest_ = loudest;
    if (inUtterance_) utteranceLoudest_ = std::max(utteranceLoudest_, loudest);
    if (!inSpeech && inUtterance_) {
        endUtterance(out);
        startUtterance();
        return;
    }
    if (inUtterance_ && volatileResults_ && risenAboveQuiet()) {
        const char* hypothesis = ps_get_hyp(decoder_, nullptr);
        if (hypothesis && *hypothesis && lastPartial_ != hypothesis) {
            lastPartial_ = hypothesis;
            out.results.push_back({lastPartial_, false, {samplesTime(0), samplesTime(gate_.trackSamples())}});
        }
    }
}

bool PocketSphinxSession::risenAboveQuiet() const {
    return utteranceLoudest_ >= levels_.quiet() + aboveQuietDecibels;
}

void PocketSphinxSession::startUtterance() {
    if (ps_start_utt(decoder_) < 0) throw SpeechError::recognizerFailed("the decoder would not start");
    utteranceLoudest_ = sessionSilentLevel;
    if (cmn_t* mean = sessionCepstralMean(decoder_)) {
        meanBefore_.resize(static_cast<size_t>(mean->veclen));
        cmn_live_get(mean, meanBefore_.data());
    }
}

void PocketSphinxSession::endUtterance(RecognizerOutput& out) {
    ps_end_utt(decoder_);
    inUtterance_ = false;
    lastPartial_.clear();
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    // The words' frames bound the result; fillers (silence, breath, noise) do not count.
    int first = -1;
    int last = -1;
    if (hypothesis && *hypothesis) {
        for (ps_seg_t* seg = ps_seg_iter(decoder_); seg; seg = ps_seg_next(seg)) {
            int startFrame = 0;
            int endFrame = 0;
            ps_seg_frames(seg, &startFrame, &endFrame);
            if (isFiller(ps_seg_word(seg))) continue;
            if (first < 0) first = startFrame;
            last = endFrame;
        }
    }
    if (first < 0 || !risenAboveQuiet()) {
        // Nothing was said: the utterance is as if it had not been.
        cmn_t* mean = sessionCepstralMean(decoder_);
        if (mean && meanBefore_.size() == static_cast<size_t>(mean->veclen)) cmn_live_set(mean, meanBefore_.data());
        return;
    }
    const std::int64_t fed = gate_.decoderSamples();
    const std::int64_t startSample = std::clamp<std::int64_t>(first * samplesPerFrame_, 0, fed);
    const std::int64_t endSample = std::clamp<std::int64_t>((last + 1) * samplesPerFrame_, startSample, fed);
    const std::int64_t start = gate_.trackSample(startSample);
    // The end is the track sample after the utterance's last one.
    const std::int64_t end = endSample > startSample ? gate_.trackSample(endSample - 1) + 1 : start;
    gate_.forgetBefore(startSample);
    out.results.push_back({hypothesis, true, {samplesTime(start), samplesTime(std::max<std::int64_t>(end - start, 0))}});
}

RecognizerOutput PocketSphinxSession::finish() {
    RecognizerOutput out;
    if (finished_) {
        out.ended = true;
        return out;
    }
    finished_ = true;
    passed_.clear();
    gate_.flush(passed_);
    decode(passed_, out);
    if (!pending_.empty()) {
        process(pending_.data(), pending_.size(), out);
        pending_.clear();
    }
    if (inUtterance_) {
        endUtterance(out);
    } else {
        ps_end_utt(decoder_);
    }
    out.ended = true;
    return out;
}

}  // namespace platform::speech::detail
