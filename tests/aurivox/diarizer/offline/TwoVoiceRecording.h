/*
 * Builds one 16 kHz test recording of two synthetic voices taking turns, together with the times
 * at which each voice speaks. Each turn is synthesized to a file, filtered to its band, padded
 * with silence and measured, and its span is filed under low or high. The padded files are then
 * joined in turn order and decoded into samples. The spans match the samples only while the
 * running offset counts the same padding and order as the join.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace aurivox::testing {

inline constexpr int twoVoiceRate = 16000;

// en+m3 kept below 1 kHz and en+f4 kept above 2.5 kHz (the stand-in segmentation tells its
// two local speakers apart by band), taking turns with a second of silence between turns.
struct Recording {
    std::vector<float> samples;
    std::vector<std::pair<double, double>> low, high;  // where each voice speaks, seconds
};

// Made once per test program.
inline const Recording& twoVoiceRecording() {
    static const Recording made = [] {
        namespace AudioTools = mirelo::testing::AudioTools;
        mirelo::testing::TempDir folder;
        const std::vector<std::pair<std::string, std::string>> turns{
            {"en+m3", "The quarterly numbers look better than we expected last month."},
            {"en+f4", "Please send the revised schedule to everyone before Friday."},
            {"en+m3", "We should talk about the budget for the new project again."},
            {"en+f4", "I will book the large meeting room for Thursday afternoon."}};
        Recording result;
        std::string pieces;
        double at = 0;
        for (std::size_t i = 0; i < turns.size(); ++i) {
            const auto spoken = folder.path() / ("spoken" + std::to_string(i) + ".wav");
            const auto shaped = folder.path() / ("turn" + std::to_string(i) + ".wav");
            AudioTools::speak(spoken, turns[i].second, turns[i].first, twoVoiceRate);
            const bool low = turns[i].first == "en+m3";
            // In sox, a sinc of -1000 is a low-pass and one of 2500 a high-pass; pad 0 1 adds
            // nothing before the turn and one second after it.
            AudioTools::run("sox " + AudioTools::quoted(spoken) + " " + AudioTools::quoted(shaped) +
                            (low ? " sinc -1000" : " sinc 2500") + " pad 0 1");
            // The padded file is measured, so the second of silence comes off the span but stays
            // in the offset: a 4.2 s file at 0 gives the span 0 to 3.2, and the next turn starts
            // at 4.2.
            const double length = AudioTools::probeDuration(shaped) - 1.0;
            (low ? result.low : result.high).emplace_back(at, at + length);
            at += length + 1.0;
            pieces += " " + AudioTools::quoted(shaped);
        }
        const auto mixed = folder.path() / "mixed.wav";
        AudioTools::run("sox" + pieces + " " + AudioTools::quoted(mixed));
        result.samples = AudioTools::decodeFirstChannel(mixed, twoVoiceRate);
        return result;
    }();
    return made;
}

}  // namespace aurivox::testing
