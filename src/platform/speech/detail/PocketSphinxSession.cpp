#include "platform/speech/detail/PocketSphinxSession.h"

#include <pocketsphinx.h>

#include <sphinxbase/err.h>

#include <algorithm>
#include <mutex>

#include "platform/speech/SpeechError.h"

namespace platform::speech::detail {

namespace {

// The block size of pocketsphinx's own continuous listener; the voice-activity detector's
// decisions depend on it, so the same audio gives the same utterances in file and live use.
constexpr size_t blockSamples = 2048;
constexpr std::int32_t sampleRate = 16000;

bool isFiller(const char* word) { return word[0] == '<' || word[0] == '[' || word[0] == '+'; }

avfoundation::CMTime samplesTime(std::int64_t samples) { return avfoundation::CMTime::make(samples, sampleRate); }

// The library's log is one process-wide file handle that every decoder writes to, and naming
// a log file per decoder would replace (and close) it under the feet of the others. It is
// switched off once, before the first decoder, instead.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

}  // namespace

PocketSphinxSession::PocketSphinxSession(const std::filesystem::path& acousticModel,
                                         const std::filesystem::path& languageModel,
                                         const std::filesystem::path& dictionary, bool volatileResults)
    : volatileResults_(volatileResults) {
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
    if (ps_start_utt(decoder_) < 0) {
        ps_free(decoder_);
        throw SpeechError::recognizerFailed("the decoder would not start");
    }
    pending_.reserve(blockSamples);
}

PocketSphinxSession::~PocketSphinxSession() {
    if (decoder_) ps_free(decoder_);
}

RecognizerOutput PocketSphinxSession::accept(std::span<const std::int16_t> samples) {
    RecognizerOutput out;
    if (finished_) return out;
    while (!samples.empty()) {
        const size_t take = std::min(blockSamples - pending_.size(), samples.size());
        pending_.insert(pending_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
        samples = samples.subspan(take);
        if (pending_.size() == blockSamples) {
            process(pending_.data(), pending_.size(), out);
            pending_.clear();
        }
    }
    return out;
}

void PocketSphinxSession::process(const std::int16_t* samples, size_t count, RecognizerOutput& out) {
    if (ps_process_raw(decoder_, samples, count, FALSE, FALSE) < 0)
        throw SpeechError::recognizerFailed("decoding failed");
    samplesFed_ += static_cast<std::int64_t>(count);
    const bool inSpeech = ps_get_in_speech(decoder_) != 0;
    if (inSpeech && !inUtterance_) inUtterance_ = true;
    if (!inSpeech && inUtterance_) {
        endUtterance(out);
        if (ps_start_utt(decoder_) < 0) throw SpeechError::recognizerFailed("the decoder would not restart");
        return;
    }
    if (inUtterance_ && volatileResults_) {
        const char* hypothesis = ps_get_hyp(decoder_, nullptr);
        if (hypothesis && *hypothesis && lastPartial_ != hypothesis) {
            lastPartial_ = hypothesis;
            out.results.push_back({lastPartial_, false, {samplesTime(0), samplesTime(samplesFed_)}});
        }
    }
}

void PocketSphinxSession::endUtterance(RecognizerOutput& out) {
    ps_end_utt(decoder_);
    inUtterance_ = false;
    lastPartial_.clear();
    const char* hypothesis = ps_get_hyp(decoder_, nullptr);
    if (!hypothesis || !*hypothesis) return;
    // The words' frames bound the result; fillers (silence, breath, noise) do not count.
    int first = -1;
    int last = -1;
    for (ps_seg_t* seg = ps_seg_iter(decoder_); seg; seg = ps_seg_next(seg)) {
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(seg, &startFrame, &endFrame);
        if (isFiller(ps_seg_word(seg))) continue;
        if (first < 0) first = startFrame;
        last = endFrame;
    }
    std::int64_t start = first < 0 ? samplesFed_ : first * samplesPerFrame_;
    std::int64_t end = last < 0 ? samplesFed_ : (last + 1) * samplesPerFrame_;
    start = std::clamp<std::int64_t>(start, 0, samplesFed_);
    end = std::clamp<std::int64_t>(end, start, samplesFed_);
    out.results.push_back({hypothesis, true, {samplesTime(start), samplesTime(end - start)}});
}

RecognizerOutput PocketSphinxSession::finish() {
    RecognizerOutput out;
    if (finished_) {
        out.ended = true;
        return out;
    }
    finished_ = true;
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
