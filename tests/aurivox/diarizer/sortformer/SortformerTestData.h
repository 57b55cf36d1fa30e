#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aurivox/diarizer/timeline/DiarizerTimeline.h"
#include "support/AudioTools.h"

namespace aurivox::testing {

// The Sortformer stand-in models (written by make_sortformer_models.py), and test audio for
// them: they hear a low band (about 190 to 380 Hz, slot 0) and a high band (about 2.8 to
// 3.2 kHz, slot 1).
struct SortformerTestAudio {
    // A generated bundle or package by file name, e.g. "SortformerStream.mlmodelc".
    static std::filesystem::path model(const std::string& name) {
        return std::filesystem::path(AURIVOX_SORTFORMER_TEST_MODELS) / name;
    }

    // A 16 kHz mono recording written by sox without dither: `pieces` are "<seconds> <effect>"
    // synth arguments, for example {"1 sine 300 vol 0", "3 sine 300 vol 0.3"}, joined in order.
    static std::filesystem::path write(const std::filesystem::path& folder, const std::string& name,
                                       const std::vector<std::string>& pieces) {
        std::string parts;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto part = folder / (name + "-" + std::to_string(i) + ".wav");
            mirelo::testing::AudioTools::run("sox -D -n -r 16000 -c 1 -b 16 " + mirelo::testing::AudioTools::quoted(part) +
                                             " synth " + pieces[i]);
            parts += mirelo::testing::AudioTools::quoted(part) + " ";
        }
        const auto path = folder / (name + ".wav");
        mirelo::testing::AudioTools::run("sox -D " + parts + mirelo::testing::AudioTools::quoted(path));
        return path;
    }

    // 1 s silence, 3 s low tone, 1 s silence, 3 s high tone, 1.5 s silence.
    static std::filesystem::path twoTones(const std::filesystem::path& folder) {
        return write(folder, "two-tones", {"1 sine 300 vol 0", "3 sine 300 vol 0.3", "1 sine 300 vol 0",
                                           "3 sine 3000 vol 0.3", "1.5 sine 300 vol 0"});
    }

    static std::vector<float> samples(const std::filesystem::path& file) {
        return mirelo::testing::AudioTools::decodeFirstChannel(file, 16000);
    }

    // A slot's segments as (start, end) seconds.
    static std::vector<std::pair<float, float>> spans(const DiarizerTimeline& timeline, std::int64_t slot) {
        std::vector<std::pair<float, float>> out;
        const auto speakers = timeline.speakers();
        const auto found = speakers.find(slot);
        if (found == speakers.end()) return out;
        for (const auto& segment : found->second->finalizedSegments())
            out.emplace_back(segment.startTime(), segment.endTime());
        for (const auto& segment : found->second->tentativeSegments())
            out.emplace_back(segment.startTime(), segment.endTime());
        return out;
    }

    // The slot spoke once, from about `start` to about `end` seconds (within 0.1 s).
    static void expectOneSpan(const DiarizerTimeline& timeline, std::int64_t slot, float start, float end) {
        const auto found = spans(timeline, slot);
        ASSERT_EQ(found.size(), 1u) << "slot " << slot;
        EXPECT_NEAR(found[0].first, start, 0.1) << "slot " << slot;
        EXPECT_NEAR(found[0].second, end, 0.1) << "slot " << slot;
    }
};

}  // namespace aurivox::testing
