#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace platform::speech::detail {

// Stands between a track and a decoder that listens continuously, so that the decoder's state
// when speech begins does not depend on how long the quiet before it lasted.
//
// A sample is quiet unless it, and the frame it begins (`frameSamples`), are louder than
// `quietAmplitude`: exact zeros (nothing was playing), a codec's or a room's low noise. Quiet
// stretches up to `kept` samples long pass on as they are (pauses in speech); of a longer one
// the decoder hears `kept` samples of digital silence in its place, however long it was. A
// decoder made before the track begins has heard `kept` zeros already: the track starts
// inside a quiet stretch. So speech after 2 s or 2 min of quiet, or at the very start, is
// decoded from the same samples on, and recognised the same.
//
// The decision about a sample waits for the frame after it and, inside a quiet stretch, for
// the stretch to end or grow long: at most `kept` + `frameSamples` samples are held back.
// Times stay the track's: trackSample maps a decoder sample back to the track sample it was
// (the silence heard for a long stretch maps onto the stretch's last samples, before the sound
// that ends it; until then onto its first). One thread at a time.
class SilenceGate {
public:
    static constexpr std::int64_t frameSamples = 160;

    SilenceGate(std::int64_t kept, double quietAmplitude);

    // Appends to `out` what of the samples decided so far goes on to the decoder.
    void pass(std::span<const std::int16_t> samples, std::vector<std::int16_t>& out);
    // The track has ended: decides the samples still held back.
    void flush(std::vector<std::int16_t>& out);

    // The track sample that decoder sample `decoderSample` was, within [0, trackSamples()].
    std::int64_t trackSample(std::int64_t decoderSample) const;
    // Samples of the track received so far; samples the decoder was given (its first silence
    // included).
    std::int64_t trackSamples() const { return received_; }
    std::int64_t decoderSamples() const { return decoder_; }
    // Decoder samples before `decoderSample` will not be asked about again.
    void forgetBefore(std::int64_t decoderSample);

private:
    struct Anchor {
        std::int64_t decoder;  // from this decoder sample on,
        std::int64_t track;    // the samples are the track's from here, one for one
    };

    void decideFront(std::vector<std::int16_t>& out);
    void decide(std::int16_t sample, bool loud, std::vector<std::int16_t>& out);

    std::int64_t kept_;
    std::int64_t threshold_;       // a loud sample's magnitude is above this
    std::int64_t frameThreshold_;  // a loud frame's energy (sum of squares) is above this
    std::deque<std::int16_t> ahead_;  // received, not yet decided
    std::int64_t aheadEnergy_ = 0;    // sum of squares of ahead_
    std::vector<std::int16_t> held_;  // the quiet stretch going on, while it is short
    std::int64_t stretch_;            // quiet samples in a row up to here
    std::int64_t silenceGiven_;       // of the stretch going on, silence the decoder heard
    std::int64_t received_ = 0;
    std::int64_t decided_ = 0;
    std::int64_t decoder_;
    std::vector<Anchor> anchors_;
};

}  // namespace platform::speech::detail
