#include <gtest/gtest.h>

#include "core/audio/AudioPeak.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;

namespace {

using platform::foundation::Url;
namespace AudioTools = mirelo::testing::AudioTools;

// The loudest sample as an independent decoder reads it, for files of every kind the app
// records or imports; a file that is no audio gives no answer.
TEST(AudioPeak, IsTheLoudestSampleOfAnyChannel) {
    mirelo::testing::TempDir dir;
    struct Case {
        const char* name;
        int channels;
        const char* effect;
        float peak;
    };
    const Case cases[] = {
        {"silence.caf", 1, "sine 440 vol 0", 0.0f},
        {"tone.wav", 1, "sine 440 vol 0.25", 0.25f},
        {"second-channel.flac", 2, "sine 440 sine 300 remix 1v0 2v0.5", 0.5f},
        {"quiet.aiff", 1, "sine 440 vol 0.004", 0.004f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioTools::synth(dir / c.name, 16000, c.channels, 2, c.effect);
        const auto peak = AudioPeak::of(Url::fileURL(dir / c.name), 1.0f);
        ASSERT_TRUE(peak);
        EXPECT_NEAR(*peak, c.peak, 0.002f);
    }
    platform::foundation::FileIO::write(dir / "text.wav", "not audio at all");
    EXPECT_FALSE(AudioPeak::of(Url::fileURL(dir / "text.wav"), 1.0f));
    EXPECT_FALSE(AudioPeak::of(Url::fileURL(dir / "missing.wav"), 1.0f));
}

// Reading stops at the first sample that is loud enough: its answer is at least `enough`.
TEST(AudioPeak, StopsOnceASampleIsLoudEnough) {
    mirelo::testing::TempDir dir;
    AudioTools::synth(dir / "rising.wav", 16000, 1, 4, "sine 440 fade q 4 0 0 vol 0.9");
    const auto early = AudioPeak::of(Url::fileURL(dir / "rising.wav"), 0.01f);
    ASSERT_TRUE(early);
    EXPECT_GE(*early, 0.01f);
    EXPECT_LT(*early, 0.5f);
}

}  // namespace
