#include "engine/stages/Transcriber.h"

#include <gtest/gtest.h>

namespace {

// A recogniser that only knows the whole text, as a placeholder recogniser does.
class WholeTextTranscriber : public mirelo::Transcriber {
public:
    std::string transcribe(const std::filesystem::path& audioURL, const std::string& model,
                           std::stop_token) const override {
        return model + ":" + audioURL.filename().string();
    }
};

TEST(Transcriber, SegmentsDefaultToOneUntimedSegmentOfTheWholeText) {
    const auto segments = WholeTextTranscriber().transcribeSegments("/captures/a/audio.caf", "m", {});
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0], (mirelo::TranscribedSegment{0, 0, "m:audio.caf"}));
}

}  // namespace
