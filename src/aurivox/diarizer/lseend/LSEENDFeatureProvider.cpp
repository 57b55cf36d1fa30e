/*
 * Turns audio of any rate into model inputs through two queues: samples collect in audioQueue_,
 * whole chunks become mel frames with a running mean removed, and these collect in melQueue_ until
 * emitNextChunk loads one chunk into the shared input_. The queues, the mean, the mask position
 * and the recurrent state form one stream position, so snapshot, rollback and reset treat them
 * together. Public methods take lock_; processAudioQueue does not and relies on its callers
 * holding it.
 */
#include "aurivox/diarizer/lseend/LSEENDFeatureProvider.h"

#include <algorithm>

#include "platform/accelerate/vDSP.h"

namespace aurivox {

namespace {

namespace vDSP = platform::accelerate::vDSP;

LSEENDMetadata checked(const LSEENDMetadata& metadata) {
    metadata.validate();
    return metadata;
}

AudioMelSpectrogram makeSpectrogram(const LSEENDMetadata& m) {
    return AudioMelSpectrogram(static_cast<int>(m.sampleRate), static_cast<int>(m.nMels), static_cast<int>(m.nFFT()),
                               static_cast<int>(m.hopLength), static_cast<int>(m.winLength), 0.0f, 1, 1e-10f,
                               AudioMelSpectrogram::LogFloorMode::clamped, true);
}

StreamingChunkQueue melQueueFor(const LSEENDMetadata& m) {
    return StreamingChunkQueue(m.chunkSize * m.subsampling, m.contextSize, m.contextSize - m.subsampling + 1, m.nMels);
}

// One audio chunk holds exactly the samples of one mel chunk, which drainRightContextWithSilence
// relies on. With chunkSize 10, subsampling 10 and hopLength 80, that is 100 mel frames from 8000
// samples.
StreamingChunkQueue audioQueueFor(const LSEENDMetadata& m) {
    const std::int64_t half = m.nFFT() / 2;
    return StreamingChunkQueue(m.chunkSize * m.subsampling * m.hopLength, half, half - m.hopLength, 1);
}

// convDelay zeros followed by chunkSize ones. emitNextChunk slides a window of chunkSize over it
// and then stays on the ones.
std::vector<float> maskFor(const LSEENDMetadata& m) {
    std::vector<float> mask(static_cast<std::size_t>(m.convDelay), 0.0f);
    mask.insert(mask.end(), static_cast<std::size_t>(m.chunkSize), 1.0f);
    return mask;
}

std::shared_ptr<LSEENDInput> inputFor(const LSEENDMetadata& m, std::optional<LSEENDFeatureProvider::Snapshot>& snapshot) {
    if (snapshot) return LSEENDInput::make(m, snapshot->state);
    return LSEENDInput::make(m);
}

}  // namespace

// Starts from zeros or continues from a snapshot. The flush length covers the mel context, the
// model's delay in mel frames and half an FFT window: hop 80, context 7, delay 9, subsampling 10
// and FFT 256 give 80 × 97 + 128 = 7888 samples.
LSEENDFeatureProvider::LSEENDFeatureProvider(const LSEENDMetadata& metadata, std::optional<Snapshot> restoringFrom)
    : metadata_(checked(metadata)),
      melSpectrogram_(makeSpectrogram(metadata_)),
      converter_(static_cast<double>(metadata_.sampleRate), false),
      input_(inputFor(metadata_, restoringFrom)),
      melQueue_(restoringFrom ? restoringFrom->melQueue : melQueueFor(metadata_)),
      audioQueue_(restoringFrom ? restoringFrom->audioQueue : audioQueueFor(metadata_)),
      cmnMean_(restoringFrom ? restoringFrom->cmnMean : std::vector<float>(static_cast<std::size_t>(metadata_.nMels), 0.0f)),
      cmnCount_(restoringFrom ? restoringFrom->cmnCount : 0),
      decoderMaskEnd_(restoringFrom ? restoringFrom->decoderMaskEnd : 0),
      decoderMask_(maskFor(metadata_)),
      flushSampleCount_(metadata_.hopLength * (metadata_.contextSize + metadata_.convDelay * metadata_.subsampling) +
                        metadata_.nFFT() / 2),
      chunkFrames_(metadata_.chunkSize),
      nMels_(metadata_.nMels) {}

// Counts mel chunks only; samples still waiting in audioQueue_ are not included.
std::int64_t LSEENDFeatureProvider::readyChunks() const {
    std::lock_guard guard(lock_);
    return melQueue_.readyChunks();
}

void LSEENDFeatureProvider::enqueueAudio(std::span<const float> samples, std::optional<double> sampleRate,
                                         bool eagerPreprocessing) {
    std::lock_guard guard(lock_);
    // Without a rate, the samples are taken to be at the model's rate already.
    if (!sampleRate) {
        audioQueue_.append(samples);
    } else if (!samples.empty() && *sampleRate != converter_.targetFormat().sampleRate()) {
        audioQueue_.append(converter_.resample(samples, *sampleRate));
    } else {
        audioQueue_.append(samples);
    }
    if (eagerPreprocessing) processAudioQueue();
}

std::int64_t LSEENDFeatureProvider::enqueueAudioFile(const std::filesystem::path& file) {
    // Done before the lock is taken, so a file that cannot be read leaves the queues as they were.
    // The count returned is of converted samples, not of those in the file.
    const std::vector<float> samples = converter_.resampleAudioFile(file.string());
    std::lock_guard guard(lock_);
    audioQueue_.append(samples);
    processAudioQueue();
    return static_cast<std::int64_t>(samples.size());
}

void LSEENDFeatureProvider::drainRightContextWithSilence(bool flush) {
    std::lock_guard guard(lock_);
    const std::int64_t before = audioQueue_.unreadFloats();
    audioQueue_.append(flushSampleCount_, 0.0f);
    const std::int64_t chunk = audioQueue_.chunkFloats();
    // What lies beyond the context and the whole chunks. With chunk 8000, context 128 and 20000
    // unread, the remainder is 3872 and the pad 4128. The second modulo turns a full-chunk pad
    // into 0 when nothing is left over.
    const std::int64_t remainder = std::max<std::int64_t>(0, audioQueue_.unreadFloats() - audioQueue_.contextFloats()) % chunk;
    const std::int64_t pad = (chunk - remainder) % chunk;
    if (pad > 0) audioQueue_.append(pad, 0.0f);

    // Whole audio chunks alone can leave the last mel frames short of the mel chunk's right
    // context, so the last chunk would never be emitted and the final real frames (with the
    // model's lag) would not come out. One more chunk of silence then covers them.
    const std::int64_t melChunk = melQueue_.chunkFloats() / nMels_;
    const std::int64_t melContext = melQueue_.contextFloats() / nMels_;
    const std::int64_t melLeft = melQueue_.leftContextFloats() / nMels_;
    // Mel frames the queue will hold once all the audio queued so far has been processed.
    const std::int64_t melAfter =
        melQueue_.unreadFloats() / nMels_ + (audioQueue_.unreadFloats() - audioQueue_.contextFloats()) / chunk * melChunk;
    const std::int64_t emitted = std::max<std::int64_t>(0, (melAfter - melContext) / melChunk) * melChunk;
    const std::int64_t unemitted = melAfter - melLeft - emitted;
    const std::int64_t silentSamples = audioQueue_.unreadFloats() - before;
    // Half an FFT window is taken off because the first windows over the silence still reach into
    // real audio.
    const std::int64_t silentFrames = std::max<std::int64_t>(0, silentSamples - metadata_.nFFT() / 2) / metadata_.hopLength;
    // Tests whether real frames, shifted by the model's delay, would stay behind. If melAfter is
    // 250, the mel chunk 100, the context 20 and the left context 10, then 200 frames are emitted
    // and 40 are not; with 120 silent frames and a delay of 90, 40 exceeds 30 and another chunk is
    // added.
    if (unemitted > silentFrames - metadata_.convDelay * metadata_.subsampling) audioQueue_.append(chunk, 0.0f);

    if (flush) processAudioQueue();
}

// Does nothing until a whole audio chunk is there. The mean runs on across calls, so each frame is
// normalized by itself and the frames before it, never by later ones.
void LSEENDFeatureProvider::processAudioQueue() {
    const auto audio = audioQueue_.popAllChunks();
    if (!audio) return;
    auto spectrum = melSpectrogram_.computeFlatTransposed(*audio, 0.0f, AudioMelSpectrogram::PaddingMode::prePadded,
                                                          std::nullopt);
    const auto bands = static_cast<std::size_t>(nMels_);
    const auto frames = static_cast<std::size_t>(spectrum.melLength);
    float* values = spectrum.mel.data();
    vDSP::vsmul(values, log10Scale, values, frames * bands);
    std::vector<float> difference(bands);
    for (std::size_t t = 0; t < frames; ++t) {
        float* frame = values + t * bands;
        ++cmnCount_;
        // mean += (frame − mean) / count, then the frame less the mean that now includes it.
        const float weight = 1.0f / static_cast<float>(cmnCount_);
        // Needs the old mean, so it is computed before the update, while the subtraction
        // afterwards uses the new one. For band values 4 then 6, the mean goes to 4 and then 5,
        // and the frames become 0 and 1.
        for (std::size_t b = 0; b < bands; ++b) difference[b] = frame[b] - cmnMean_[b];
        vDSP::vsma(difference.data(), weight, cmnMean_.data(), cmnMean_.data(), bands);
        for (std::size_t b = 0; b < bands; ++b) frame[b] -= cmnMean_[b];
    }
    melQueue_.append(std::span<const float>(values, frames * bands));
}

std::shared_ptr<LSEENDInput> LSEENDFeatureProvider::emitNextChunk() {
    std::lock_guard guard(lock_);
    // Picks up audio that was queued without eager preprocessing.
    processAudioQueue();
    const auto chunk = melQueue_.popNextChunk();
    if (!chunk) return nullptr;
    const auto maskCount = static_cast<std::int64_t>(decoderMask_.size());
    // With convDelay 9 and chunkSize 4 the mask has 13 entries, and the window ends at 4, 8, 12
    // and then stays at 13. The warm-up lengths that follow are 4, 4, 1 and 0.
    const std::int64_t end = std::min(maskCount, decoderMaskEnd_ + chunkFrames_);
    const std::int64_t start = end - chunkFrames_;
    decoderMaskEnd_ = end;
    const std::int64_t warmup = std::min(chunkFrames_, maskCount - end);
    // The input checks the mask's length, then the features', with the error texts of a mismatch.
    input_->loadInputs(*chunk, std::span<const float>(decoderMask_).subspan(static_cast<std::size_t>(start),
                                                                            static_cast<std::size_t>(chunkFrames_)),
                       warmup);
    return input_;
}

LSEENDFeatureProvider::Snapshot LSEENDFeatureProvider::takeSnapshot() const {
    std::lock_guard guard(lock_);
    // The recurrent state is copied explicitly so that chunks run later do not alter the snapshot.
    return Snapshot{input_->state().copy(), melQueue_, audioQueue_, cmnMean_, cmnCount_, decoderMaskEnd_};
}

void LSEENDFeatureProvider::rollback(Snapshot snapshot, bool keepingState) {
    std::lock_guard guard(lock_);
    // With keepingState the queues, mean and mask position go back, but the model's current memory
    // stays.
    if (!keepingState) input_->setState(std::move(snapshot.state));
    melQueue_ = std::move(snapshot.melQueue);
    audioQueue_ = std::move(snapshot.audioQueue);
    cmnMean_ = std::move(snapshot.cmnMean);
    cmnCount_ = snapshot.cmnCount;
    decoderMaskEnd_ = snapshot.decoderMaskEnd;
}

void LSEENDFeatureProvider::reset() {
    std::lock_guard guard(lock_);
    std::fill(cmnMean_.begin(), cmnMean_.end(), 0.0f);
    cmnCount_ = 0;
    // Puts the mask window back at its zeros, so the next chunks are treated as warm-up again,
    // matching the cleared recurrent state.
    decoderMaskEnd_ = 0;
    melQueue_.reset();
    audioQueue_.reset();
    input_->resetState();
}

}  // namespace aurivox
