/*
 * Checks what is stored about the speakers of a recording: audio clips cut from the capture, a
 * JSON list of those clips, voice embeddings and confidences. Files go to the scratch folder, and
 * the context's userInfo receives the paths of the two JSON files, but the confidences themselves
 * as JSON text. A path is entered only when its file was written. Problems with a clip or a file
 * reach the collected log and are not thrown to the caller.
 */
#include "engine/stages/SpeakerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "CallCapture.h"
#include "engine/stages/TranscribeStage.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::AudioTools::probeDuration;
using platform::foundation::FileIO;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

class SpeakerDataTest : public ::testing::Test {
protected:
    SpeakerDataTest() {
        std::filesystem::create_directories(scratch);
        context.scratchDir = Url::fileURL(scratch, true);
    }

    SpeakerData::Log collect() {
        return [this](const std::string& line) { logs.push_back(line); };
    }

    // The order of these members matters: `scratch` is built from `dir`, so `dir` has to be
    // initialised first.
    mirelo::testing::TempDir dir;
    std::filesystem::path scratch = dir / "scratch";
    PipelineContext context;
    std::vector<std::string> logs;
};

TEST_F(SpeakerDataTest, ClipsAreCutFromTheCaptureInsideTheScratchFolder) {
    const mirelo::testing::CallCapture capture(dir / "capture", 1.0);
    // The longest window ends at 0.25 + 6 = 6.25 s, so a shorter capture would cut that clip short
    // and fail the duration check below.
    ASSERT_GT(capture.systemSeconds, 6.5);
    const auto windows = SpeakerTurns::sampleWindows(
        {{"Speaker 1", 0.2, 1.8}, {"Speaker 2", 0, 20}, {"../a b", 1, 3}, {"Late", 100, 104}},
        TranscribeStage::clipMaxSeconds, TranscribeStage::clipMinSeconds, TranscribeStage::clipOnsetSkip);
    // The turn from 0.2 to 1.8 is kept whole, 1.6 s with no onset skipped, while the 20 s turn
    // starts 0.25 s in and is capped at 6 s.
    ASSERT_EQ(windows.at("Speaker 1"), (SpeakerTurns::SampleWindow{0.2, 1.6}));
    ASSERT_EQ(windows.at("Speaker 2"), (SpeakerTurns::SampleWindow{0.25, 6}));

    SpeakerData::write(context, {}, windows, Url::fileURL(capture.system), {}, collect());

    const std::map<std::string, std::string> expected = {
        {"../a b", (scratch / "clip----a-b.m4a").string()},
        {"Speaker 1", (scratch / "clip-Speaker-1.m4a").string()},
        {"Speaker 2", (scratch / "clip-Speaker-2.m4a").string()},
    };
    const std::string list = FileIO::read(scratch / "speaker-clips.json");
    // Looks at the raw text because parsing turns an escaped slash back into a plain one and would
    // hide the difference.
    EXPECT_NE(list.find("\\/scratch\\/clip-Speaker-1.m4a"), std::string::npos) << list;
    using Clips = std::map<std::string, std::string>;
    EXPECT_EQ(JsonText::parse(list).get<Clips>(), expected);
    const std::map<std::string, std::string> keys{{"speakerClips", (scratch / "speaker-clips.json").string()}};
    // The whole map is compared, so empty embeddings and confidences must not leave keys of their
    // own.
    EXPECT_EQ(context.userInfo, keys);

    EXPECT_NEAR(probeDuration(scratch / "clip-Speaker-1.m4a"), 1.6, 0.03);
    EXPECT_NEAR(probeDuration(scratch / "clip-Speaker-2.m4a"), 6.0, 0.03);
    // The turn from 1 to 3 loses its 0.25 s onset, which leaves 1.75 s.
    EXPECT_NEAR(probeDuration(scratch / "clip----a-b.m4a"), 2.0 - 0.25, 0.03);
    EXPECT_EQ(mirelo::testing::AudioTools::probeCodec(scratch / "clip-Speaker-2.m4a"), "aac");
    // The window past the end gives no clip and no entry; the mixer says why.
    EXPECT_FALSE(std::filesystem::exists(scratch / "clip-Late.m4a"));
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const auto& l) { return l.starts_with("mixer: clip is empty ("); }),
              1);
    // Nothing outside the scratch folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "a b.m4a"));
}

TEST_F(SpeakerDataTest, LabelsBecomeSafeFileNames) {
    // Each replaced character gives its own hyphen and runs are not merged: "../a b" becomes
    // "---a-b", so four hyphens follow "clip". The underscore and the non-ASCII letter are kept.
    const std::pair<std::string, std::string> cases[] = {
        {"Me", "clip-Me.m4a"},
        {"Speaker 2", "clip-Speaker-2.m4a"},
        {"Ann  Lee", "clip-Ann--Lee.m4a"},
        {"../a b", "clip----a-b.m4a"},
        {".hidden", "clip--hidden.m4a"},
        {"Zoë_O'Neil/x", "clip-Zoë_O-Neil-x.m4a"},
    };
    for (const auto& [label, name] : cases) EXPECT_EQ(SpeakerData::clipFileName(label), name) << label;
}

TEST_F(SpeakerDataTest, LabelsThatReduceToOneNameKeepTheirOwnClips) {
    mirelo::testing::AudioTools::synth(dir / "tone.caf", 48000, 1, 4, "sine 300 vol 0.3", "-e floating-point -b 32");
    // Both labels reduce to "Ann-Lee", so one of them needs the suffix "-2". The different
    // lengths, 1.5 s and 2 s, show that each label points to its own audio.
    const auto clips = SpeakerData::cutClips({{"Ann Lee", {0, 1.5}}, {"Ann-Lee", {1, 2}}}, Url::fileURL(dir / "tone.caf"),
                                             scratch, collect());
    EXPECT_EQ(clips, (std::map<std::string, std::string>{{"Ann Lee", (scratch / "clip-Ann-Lee.m4a").string()},
                                                         {"Ann-Lee", (scratch / "clip-Ann-Lee-2.m4a").string()}}));
    EXPECT_NEAR(probeDuration(scratch / "clip-Ann-Lee.m4a"), 1.5, 0.03);
    EXPECT_NEAR(probeDuration(scratch / "clip-Ann-Lee-2.m4a"), 2.0, 0.03);
}

TEST_F(SpeakerDataTest, EmbeddingsAndConfidencesWithNonFiniteNumbersAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN drops the whole embedding, not just that number. Nothing valid is left, so neither a
    // file nor a key may appear.
    SpeakerData::write(context, {{"Me", {0.5f, nan}}}, {}, Url::fileURL(dir / "none.caf"), {{"Me", INFINITY}}, collect());
    EXPECT_TRUE(std::filesystem::is_empty(scratch));
    EXPECT_TRUE(context.userInfo.empty());

    SpeakerData::write(context, {{"Me", {0.1f, -2}}}, {}, Url::fileURL(dir / "none.caf"), {{"Me", 0.1f}, {"Ann", 1}},
                       collect());
    // The text must show 0.1 and not the longer digits that appear when the float is widened to
    // double.
    EXPECT_EQ(FileIO::read(scratch / "speaker-embeddings.json"), R"({"Me":[0.1,-2.0]})");
    EXPECT_EQ(context.userInfo.at("speakerEmbeddings"), (scratch / "speaker-embeddings.json").string());
    EXPECT_EQ(JsonText::parse(context.userInfo.at("speakerConfidence")), JsonText::parse(R"({"Ann":1,"Me":0.1})"));
    EXPECT_FALSE(context.userInfo.contains("speakerClips"));
}

TEST_F(SpeakerDataTest, AFileThatCannotBeWrittenIsNotNamed) {
    // This folder is never created, so the write has to fail. The caller sees that only through
    // the missing key and one log line.
    context.scratchDir = Url::fileURL(dir / "gone", true);
    SpeakerData::write(context, {{"Me", {1}}}, {}, Url::fileURL(dir / "none.caf"), {}, collect());
    EXPECT_FALSE(context.userInfo.contains("speakerEmbeddings"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].starts_with("transcribe: could not write speaker-embeddings.json (")) << logs[0];
}

}  // namespace
