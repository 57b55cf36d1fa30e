// A spoken piece after a quiet lead (digital silence or a codec's noise) through the real
// recognizer: it is heard as it is at the start of a track. pocketsphinx's words for espeak-ng
// speech are weak, so the words are compared with the same piece's at 0 s, never with the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/speech/PocketSphinxBackend.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace platform::speech;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int quietLeadRate = 16000;

struct QuietLeadHeard {
    std::vector<std::string> words;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // samples: start, end
    std::string text() const {
        std::string joined;
        for (const auto& word : words) joined += (joined.empty() ? "" : " ") + word;
        return joined;
    }
};

std::vector<std::int16_t> quietLeadSamples(const std::filesystem::path& wav) {
    const auto floats = AudioTools::decodeFirstChannel(wav, quietLeadRate);
    std::vector<std::int16_t> samples;
    samples.reserve(floats.size());
    for (const float value : floats)
        samples.push_back(static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L)));
    return samples;
}

// The track through one session, in buffers of seeded sizes (as a capture would give them).
QuietLeadHeard quietLeadHear(const std::vector<std::int16_t>& track, std::uint32_t seed) {
    auto session = PocketSphinxBackend::standard()->makeSession(Locale("en_US"), false);
    QuietLeadHeard heard;
    const auto keep = [&](const RecognizerOutput& out) {
        for (const auto& result : out.results) {
            if (!result.isFinal) continue;
            std::istringstream words(result.text);
            for (std::string word; words >> word;) heard.words.push_back(word);
            const auto start = result.range.start.convertScale(quietLeadRate).value;
            heard.spans.push_back({start, start + result.range.duration.convertScale(quietLeadRate).value});
        }
    };
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(1, 6000);
    for (std::size_t at = 0; at < track.size();) {
        const std::size_t take = std::min(size(random), track.size() - at);
        keep(session->accept({track.data() + at, take}));
        at += take;
    }
    keep(session->finish());
    return heard;
}

}  // namespace

namespace {

// Quiet of a kind: exact zeros, or noise at `decibels` below full scale (a codec's or a line's),
// Gaussian or in whole steps of the least bit (dither).
struct QuietLeadKind {
    enum class Shape { zeros, gaussian, dither } shape = Shape::zeros;
    double decibels = -200;
    std::string name() const {
        if (shape == Shape::zeros) return "zeros";
        return std::string(shape == Shape::gaussian ? "noise at " : "dither at ") + std::to_string(int(decibels)) + " dB";
    }
};

std::vector<std::int16_t> quietLeadQuiet(const QuietLeadKind& kind, std::size_t samples, std::mt19937& random) {
    std::vector<std::int16_t> quiet(samples, 0);
    const double spread = 32768.0 * std::pow(10.0, kind.decibels / 20.0);
    std::normal_distribution<double> gaussian(0, spread);
    const int steps = std::max(1, static_cast<int>(std::lround(spread * std::sqrt(3.0))));
    std::uniform_int_distribution<int> dither(-steps, steps);
    for (auto& sample : quiet) {
        if (kind.shape == QuietLeadKind::Shape::gaussian)
            sample = static_cast<std::int16_t>(std::clamp<long>(std::lround(gaussian(random)), -32768, 32767));
        else if (kind.shape == QuietLeadKind::Shape::dither)
            sample = static_cast<std::int16_t>(dither(random));
    }
    return quiet;
}

// The pieces: espeak-ng phrases in voices far apart.
struct QuietLeadPiece {
    const char* text;
    const char* voice;
};
const QuietLeadPiece quietLeadPieces[] = {
    {"good morning everyone and welcome to the meeting, the budget review starts at noon", "en"},
    {"thank you all for coming today, we will look at the numbers for the third quarter", "en+m3"},
    {"can you hear me now? I think the connection is much better than before", "en-us+f4"},
};

std::vector<std::int16_t> quietLeadPiece(const TempDir& dir, std::size_t index) {
    const auto wav = dir / ("piece-" + std::to_string(index) + ".wav");
    AudioTools::speak(wav, quietLeadPieces[index].text, quietLeadPieces[index].voice, quietLeadRate);
    return quietLeadSamples(wav);
}

// lead, piece, a second of the same quiet after it.
std::vector<std::int16_t> quietLeadTrack(const std::vector<std::int16_t>& piece, const QuietLeadKind& kind,
                                         std::size_t leadSamples, std::mt19937& random) {
    auto track = quietLeadQuiet(kind, leadSamples, random);
    track.insert(track.end(), piece.begin(), piece.end());
    const auto tail = quietLeadQuiet(kind, quietLeadRate, random);
    track.insert(track.end(), tail.begin(), tail.end());
    return track;
}

std::string quietLeadDescribe(const QuietLeadHeard& heard) {
    std::string text = "\"" + heard.text() + "\" at";
    for (const auto& [start, end] : heard.spans)
        text += " " + std::to_string(double(start) / quietLeadRate) + "-" + std::to_string(double(end) / quietLeadRate);
    return text;
}

// A lead of 1 to 12 s of quiet below the level the recognizer counts as sound (digital silence,
// a codec's noise, dither), at any sample: the piece's words are the very words it gives at
// 0 s, and its times those at 0 s moved by the lead (the first word's start may begin a little
// earlier than the track itself at 0 s, which is then 0).
TEST(QuietLead, SpeechAfterAQuietLeadIsHeardAsAtTheStartOfTheTrack) {
    TempDir dir;
    std::mt19937 random(20240611);
    const QuietLeadKind kinds[] = {
        {QuietLeadKind::Shape::zeros, -200},   {QuietLeadKind::Shape::gaussian, -75},
        {QuietLeadKind::Shape::gaussian, -58}, {QuietLeadKind::Shape::dither, -85},
        {QuietLeadKind::Shape::dither, -62},   {QuietLeadKind::Shape::zeros, -200},
    };
    std::size_t kindIndex = 0;
    for (std::size_t index = 0; index < std::size(quietLeadPieces); ++index) {
        const auto piece = quietLeadPiece(dir, index);
        const auto atStart = quietLeadHear(quietLeadTrack(piece, {}, 0, random), 1);
        ASSERT_FALSE(atStart.words.empty()) << quietLeadPieces[index].text;
        for (int round = 0; round < 2; ++round) {
            const QuietLeadKind kind = kinds[kindIndex++ % std::size(kinds)];
            const auto lead = std::uniform_int_distribution<std::size_t>(1 * quietLeadRate, 12 * quietLeadRate)(random);
            const auto seed = static_cast<std::uint32_t>(random());
            const auto heard = quietLeadHear(quietLeadTrack(piece, kind, lead, random), seed);
            SCOPED_TRACE(std::string(quietLeadPieces[index].text) + " after " + std::to_string(double(lead) / quietLeadRate) +
                         " s of " + kind.name() + " (buffers seeded " + std::to_string(seed) + "): " +
                         quietLeadDescribe(heard) + "; at 0 s " + quietLeadDescribe(atStart));
            EXPECT_EQ(heard.words, atStart.words);
            ASSERT_EQ(heard.spans.size(), atStart.spans.size());
            for (std::size_t i = 0; i < heard.spans.size(); ++i) {
                const auto [start, end] = atStart.spans[i];
                EXPECT_EQ(heard.spans[i].second, end + static_cast<std::int64_t>(lead)) << "result " << i;
                if (start > 0) {
                    EXPECT_EQ(heard.spans[i].first, start + static_cast<std::int64_t>(lead)) << "result " << i;
                } else {
                    EXPECT_LE(heard.spans[i].first, static_cast<std::int64_t>(lead)) << "result " << i;
                    EXPECT_GE(heard.spans[i].first, static_cast<std::int64_t>(lead) - quietLeadRate / 2) << "result " << i;
                }
            }
        }
    }
}

}  // namespace

namespace {

// Where a piece was put in a track: its first and last sample.
struct QuietLeadPlaced {
    std::int64_t start;
    std::int64_t end;
};

// Every result begins within one of the pieces (give or take the detector's margin before it;
// noise after a piece may draw its utterance on), and each piece is heard from near its start
// (the recognizer may miss a first word or two).
void quietLeadExpectHeardWhereSpoken(const QuietLeadHeard& heard, const std::vector<QuietLeadPlaced>& placed) {
    const std::int64_t before = quietLeadRate * 3 / 10;
    const std::int64_t after = quietLeadRate;
    for (std::size_t i = 0; i < heard.spans.size(); ++i) {
        const auto start = heard.spans[i].first;
        EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](const QuietLeadPlaced& piece) {
            return start >= piece.start - before && start < piece.end;
        })) << "result " << i << " begins outside every piece";
    }
    for (const auto& piece : placed) {
        EXPECT_TRUE(std::any_of(heard.spans.begin(), heard.spans.end(), [&](const auto& span) {
            return span.first >= piece.start - before && span.first <= piece.start + after;
        })) << "nothing heard from the start of the piece at " << double(piece.start) / quietLeadRate << " s";
    }
}

// Noise too loud to count as quiet (a noisy line) before the piece: the recognizer's start-up
// takes none of it for speech, nothing is heard in it, and the piece is heard from its start
// with as many words, give or take a few, as at 0 s.
TEST(QuietLead, NoiseBeforeThePieceIsNeverHeardAsWords) {
    TempDir dir;
    std::mt19937 random(7031);
    const double levels[] = {-48, -44, -40};
    for (std::size_t index = 0; index < 2; ++index) {
        const auto piece = quietLeadPiece(dir, index);
        const auto atStart = quietLeadHear(quietLeadTrack(piece, {}, 0, random), 1);
        ASSERT_FALSE(atStart.words.empty());
        for (std::size_t round = 0; round < 2; ++round) {
            const QuietLeadKind kind{QuietLeadKind::Shape::gaussian, levels[(index * 2 + round) % std::size(levels)]};
            const auto lead = std::uniform_int_distribution<std::size_t>(2 * quietLeadRate, 6 * quietLeadRate)(random);
            const auto heard = quietLeadHear(quietLeadTrack(piece, kind, lead, random), static_cast<std::uint32_t>(random()));
            SCOPED_TRACE(std::string(quietLeadPieces[index].text) + " after " + std::to_string(double(lead) / quietLeadRate) +
                         " s of " + kind.name() + ": " + quietLeadDescribe(heard) + "; at 0 s " +
                         quietLeadDescribe(atStart));
            quietLeadExpectHeardWhereSpoken(
                heard, {{static_cast<std::int64_t>(lead), static_cast<std::int64_t>(lead + piece.size())}});
            EXPECT_GE(heard.words.size() * 3, atStart.words.size() * 2);
        }
    }
}

// The pieces of one long track, with a minute of silence, noise that is decoded all along and
// quiet noise between them: each is heard where it was put, so the decoder's frames stay in
// step with the track's time however long the quiet between.
TEST(QuietLead, TimesStayInStepWithTheTrackOverLongQuiet) {
    TempDir dir;
    std::mt19937 random(5519);
    const auto first = quietLeadPiece(dir, 0);
    const auto second = quietLeadPiece(dir, 2);
    std::vector<std::int16_t> track;
    std::vector<QuietLeadPlaced> placed;
    const auto add = [&](const std::vector<std::int16_t>& samples) {
        track.insert(track.end(), samples.begin(), samples.end());
    };
    const auto speak = [&](const std::vector<std::int16_t>& piece) {
        placed.push_back({static_cast<std::int64_t>(track.size()), static_cast<std::int64_t>(track.size() + piece.size())});
        add(piece);
    };
    speak(first);
    add(quietLeadQuiet({}, 75 * quietLeadRate + 1234, random));
    speak(second);
    add(quietLeadQuiet({QuietLeadKind::Shape::gaussian, -45}, 30 * quietLeadRate + 777, random));
    speak(first);
    add(quietLeadQuiet({QuietLeadKind::Shape::gaussian, -62}, 20 * quietLeadRate + 55, random));
    speak(second);
    add(quietLeadQuiet({}, quietLeadRate, random));
    const auto heard = quietLeadHear(track, 99);
    SCOPED_TRACE(quietLeadDescribe(heard));
    quietLeadExpectHeardWhereSpoken(heard, placed);
}

}  // namespace
