#include "CallsFixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <thread>

#include "engine/stages/SpeechTranscriberEngine.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"

namespace mirelo::testing {
namespace {

using std::chrono::seconds;

// The words of the note's turns of `speaker`, in order, without their time stamps.
std::vector<std::string> otherSideTurnWords(const std::string& note, const std::string& speaker) {
    std::vector<std::string> words;
    std::istringstream lines(note);
    const std::string mark = "**" + speaker + ":** ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(mark, 0) != 0) continue;
        std::istringstream text(line.substr(mark.size()));
        for (std::string word; text >> word;)
            if (!(word.front() == '[' && word.back() == ']')) words.push_back(word);
    }
    return words;
}

// How many of `words` the other list keeps, in order.
std::size_t otherSideKept(const std::vector<std::string>& words, const std::vector<std::string>& other) {
    std::vector<std::vector<std::size_t>> common(words.size() + 1, std::vector<std::size_t>(other.size() + 1, 0));
    for (std::size_t i = 1; i <= words.size(); ++i)
        for (std::size_t j = 1; j <= other.size(); ++j)
            common[i][j] = words[i - 1] == other[j - 1] ? common[i - 1][j - 1] + 1
                                                        : std::max(common[i - 1][j], common[i][j - 1]);
    return common[words.size()][other.size()];
}

std::vector<std::string> otherSideWords(const std::vector<TranscribedSegment>& segments) {
    std::vector<std::string> words;
    for (const auto& segment : segments) {
        std::istringstream text(segment.text);
        for (std::string word; text >> word;) words.push_back(word);
    }
    return words;
}

// A two-sided call whose other side says nothing for its first seconds (its line carries a
// codec's low noise), then speaks, is answered by the microphone, and speaks again after a
// pause: the note's turns of the other side hold the words of its track, from the moment it
// spoke, and they are the words the same track gives heard from where its speech begins (the
// quiet lead cut off; resampling the cut track may round a sample here and there, which the
// recognizer may hear, so most of them).
TEST_F(Calls, TheOtherSidesWordsAfterAQuietLeadAreInTheNote) {
    const auto& folder = dir.path();
    AudioTools::speak(folder / "first.wav", "thank you all for coming today, we will look at the numbers", "en+m3", 48000);
    AudioTools::speak(folder / "second.wav", "the budget review starts at noon", "en+m3", 48000);
    const auto noise = [&](const char* name, double seconds) {
        AudioTools::synth(folder / name, 48000, 1, seconds, "whitenoise vol 0.002");
        return AudioTools::quoted(folder / name);
    };
    const double leadSeconds = 5;
    AudioTools::run("sox " + noise("lead.wav", leadSeconds) + " " + AudioTools::quoted(folder / "first.wav") + " " +
                    noise("pause.wav", 3) + " " + AudioTools::quoted(folder / "second.wav") + " " + noise("tail.wav", 1) +
                    " " + AudioTools::quoted(folder / "other-side.wav"));
    // Through the call's codec and back.
    AudioTools::run("ffmpeg -v error -i " + AudioTools::quoted(folder / "other-side.wav") +
                    " -c:a libopus -b:a 32k " + AudioTools::quoted(folder / "other-side.opus") + " && ffmpeg -v error -i " +
                    AudioTools::quoted(folder / "other-side.opus") + " -ar 48000 " +
                    AudioTools::quoted(folder / "other-side-heard.wav"));

    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    auto zoom = startZoom();
    ASSERT_TRUE(recordingBothSides(1)) << log();
    // The microphone answers in the other side's pause.
    std::thread answer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(
            (leadSeconds + AudioTools::probeDuration(folder / "first.wav") + 0.5) * 1000)));
        iSpeak();
    });
    pulse->play(folder / "other-side-heard.wav", PulseDaemon::speakers);
    answer.join();
    zoom->terminate();
    ASSERT_TRUE(filed(1)) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));

    const auto system = std::filesystem::path(*filed.row.captureDir) / "meeting-system.m4a";
    const auto onsets = AudioTools::onsets(system, 0.01f);
    ASSERT_FALSE(onsets.empty()) << filed.levels();
    ASSERT_GT(onsets.front(), 3.0) << "the other side spoke too soon for a lead";
    const auto whole = otherSideWords(SpeechTranscriberEngine().transcribeSegments(system, "", {}));
    const std::string note = platform::foundation::FileIO::read(filed.note);
    EXPECT_EQ(otherSideTurnWords(note, "Others"), whole) << note;
    EXPECT_FALSE(otherSideTurnWords(note, "Me").empty()) << note;
    // Its first turn is stamped when it began to speak.
    const auto firstTurn = note.find("**Others:** [");
    ASSERT_NE(firstTurn, std::string::npos) << note;
    const int stamped = std::stoi(note.substr(note.find(':', firstTurn + 13) + 1, 2));
    EXPECT_NEAR(stamped, onsets.front(), 1.5) << note;

    // The track heard from just before its speech.
    const auto cut = folder / "from-its-speech.wav";
    const long from = static_cast<long>((onsets.front() - 0.05) * AudioTools::probeSampleRate(system));
    AudioTools::run("ffmpeg -v error -i " + AudioTools::quoted(system) + " -af atrim=start_sample=" +
                    std::to_string(from) + " -c:a pcm_f32le " + AudioTools::quoted(cut));
    const auto fromItsSpeech = otherSideWords(SpeechTranscriberEngine().transcribeSegments(cut, "", {}));
    ASSERT_GE(fromItsSpeech.size(), 6u) << "the other side's speech is barely heard at all";
    EXPECT_GE(otherSideKept(fromItsSpeech, whole) * 4, fromItsSpeech.size() * 3)
        << "from its speech: " << ::testing::PrintToString(fromItsSpeech) << "\n" << note;
}

}  // namespace
}  // namespace mirelo::testing
