#include "platform/speech/detail/SilenceGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/speech/detail/FrameLevels.h"

using platform::speech::detail::FrameLevels;
using platform::speech::detail::SilenceGate;

namespace {

constexpr std::int64_t gateKept = 400;
constexpr double gateQuiet = 100.0;

// A track of loud bursts and quiet stretches (zeros, low noise, dither; a few louder samples in
// them that begin no loud frame), stretch lengths around `gateKept`.
struct GateTrack {
    std::vector<std::int16_t> samples;
    std::string shape;
};

GateTrack gateTrack(std::uint32_t seed) {
    std::mt19937 random(seed);
    GateTrack track;
    const int parts = std::uniform_int_distribution<int>(1, 9)(random);
    bool loud = std::bernoulli_distribution(0.5)(random);
    for (int part = 0; part < parts; ++part, loud = !loud) {
        const std::int64_t nearKept[] = {0, 1, gateKept - 1, gateKept, gateKept + 1, gateKept + 200, 3 * gateKept};
        const auto length = std::bernoulli_distribution(0.5)(random)
                                ? nearKept[std::uniform_int_distribution<std::size_t>(0, std::size(nearKept) - 1)(random)]
                                : std::uniform_int_distribution<std::int64_t>(1, 4 * gateKept)(random);
        track.shape += (loud ? "loud " : "quiet ") + std::to_string(length) + ", ";
        if (loud) {
            std::normal_distribution<double> voice(0, std::uniform_real_distribution<double>(500, 12000)(random));
            for (std::int64_t i = 0; i < length; ++i)
                track.samples.push_back(static_cast<std::int16_t>(std::clamp(std::lround(voice(random)), -32768L, 32767L)));
            continue;
        }
        const int kind = std::uniform_int_distribution<int>(0, 2)(random);
        std::normal_distribution<double> noise(0, 20);
        for (std::int64_t i = 0; i < length; ++i) {
            long value = kind == 0 ? 0 : kind == 1 ? std::lround(noise(random)) : std::uniform_int_distribution<long>(-2, 2)(random);
            // Now and then a click above the quiet level that begins no loud frame.
            if (std::bernoulli_distribution(0.002)(random)) value = 3000;
            track.samples.push_back(static_cast<std::int16_t>(value));
        }
    }
    return track;
}

// What the decoder is to hear, worked out over the whole track at once: each sample is loud
// when it and the frame it begins are above the quiet level; quiet stretches longer than
// `gateKept` (the track's first counting the silence heard before it) become `gateKept` zeros,
// the first of them none; the rest is as it was. `origin[k]` is the track sample output k was,
// or -1 for silence put in.
struct GateExpected {
    std::vector<std::int16_t> heard;
    std::vector<std::int64_t> origin;
};

GateExpected gateExpected(const std::vector<std::int16_t>& track) {
    const auto n = static_cast<std::int64_t>(track.size());
    std::vector<bool> loud(track.size());
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t end = std::min(n, i + SilenceGate::frameSamples);
        double energy = 0;
        for (std::int64_t j = i; j < end; ++j) energy += double(track[j]) * track[j];
        loud[i] = std::abs(int(track[i])) > gateQuiet && energy / double(end - i) > gateQuiet * gateQuiet;
    }
    GateExpected expected;
    std::int64_t i = 0;
    bool first = true;
    while (i < n) {
        if (loud[i]) {
            expected.heard.push_back(track[i]);
            expected.origin.push_back(i);
            ++i;
            first = false;
            continue;
        }
        std::int64_t end = i;
        while (end < n && !loud[end]) ++end;
        const std::int64_t length = end - i + (first ? gateKept : 0);
        if (length > gateKept) {
            for (std::int64_t k = 0; k < gateKept - (first ? gateKept : 0); ++k) {
                expected.heard.push_back(0);
                expected.origin.push_back(-1);
            }
        } else {
            for (std::int64_t k = i; k < end; ++k) {
                expected.heard.push_back(track[k]);
                expected.origin.push_back(k);
            }
        }
        i = end;
        first = false;
    }
    return expected;
}

// Over tracks of every shape fed in buffers of every size: the decoder hears the track with
// each long quiet stretch put as a fixed silence, every sample it hears maps back to the track
// sample it was, silence put in maps into the stretch it stands for, and times never go back.
TEST(SilenceGate, ALongQuietStretchIsHeardAsTheSameSilenceWithTheTrackTimesKept) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        const GateTrack track = gateTrack(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + track.shape);
        const GateExpected expected = gateExpected(track.samples);

        SilenceGate gate(gateKept, gateQuiet);
        std::vector<std::int16_t> heard;
        std::mt19937 random(seed * 31u);
        for (std::size_t at = 0; at < track.samples.size();) {
            const auto take = std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(1, 700)(random),
                                                    track.samples.size() - at);
            gate.pass({track.samples.data() + at, take}, heard);
            at += take;
        }
        gate.flush(heard);
        ASSERT_EQ(heard, expected.heard);
        EXPECT_EQ(gate.decoderSamples(), gateKept + static_cast<std::int64_t>(heard.size()));
        EXPECT_EQ(gate.trackSamples(), static_cast<std::int64_t>(track.samples.size()));

        std::int64_t previous = 0;
        for (std::size_t k = 0; k < heard.size(); ++k) {
            const std::int64_t mapped = gate.trackSample(gateKept + static_cast<std::int64_t>(k));
            if (expected.origin[k] >= 0) {
                ASSERT_EQ(mapped, expected.origin[k]) << "heard sample " << k;
            } else {
                ASSERT_GE(mapped, 0);
                ASSERT_LE(mapped, static_cast<std::int64_t>(track.samples.size()));
            }
            ASSERT_GE(mapped, previous) << "heard sample " << k;
            previous = mapped;
        }
        // The silence heard before the track maps onto the quiet before its first sound.
        EXPECT_GE(gate.trackSample(0), 0);
        EXPECT_LE(gate.trackSample(0), heard.empty() ? gate.trackSamples() : gate.trackSample(gateKept));
    }
}

TEST(FrameLevels, TheQuietIsWhereATenthOfTheFramesWithSoundStay) {
    FrameLevels levels;
    EXPECT_EQ(levels.quiet(), -INFINITY);
    const std::vector<std::int16_t> zeros(2560, 0);
    EXPECT_EQ(levels.add(zeros), -INFINITY);
    EXPECT_EQ(levels.quiet(), -INFINITY);
    // 90 frames of a low hum (about -60 dB) and 10 loud ones (about -20 dB), in any order.
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < 100; ++frame)
        for (std::size_t i = 0; i < FrameLevels::frameSamples; ++i)
            samples.push_back(static_cast<std::int16_t>((i % 2 ? 1 : -1) * (frame % 10 == 3 ? 3277 : 33)));
    const double loudest = levels.add(samples);
    EXPECT_NEAR(loudest, -20, 0.5);
    EXPECT_NEAR(levels.quiet(), -60, 1.0);
}

}  // namespace
