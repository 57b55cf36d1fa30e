// When a capture file began, told from its buffers, and where a call's system track begins, as
// kept beside its capture files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/audio/SystemTrackOffset.h"
#include "core/audio/TrackStart.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

nanoseconds at(double seconds) {
    return std::chrono::duration_cast<nanoseconds>(std::chrono::duration<double>(seconds));
}

// Buffers of random lengths, each timed within a millisecond of the truth, a few of them timed
// far off either way (a server not yet timing, a buffer that came late): the estimate stays
// within the jitter of the first sample's moment, whatever the seed.
TEST(TrackStart, IsTheMomentOfTheFirstSampleWhateverSomeBuffersSay) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const double truth = 1000 + std::uniform_real_distribution<double>(0, 100)(random);
        TrackStart start;
        double written = 0;
        const int buffers = 5 + static_cast<int>(random() % 60);
        int outliers = 0;
        for (int i = 0; i < buffers; ++i) {
            const double seconds = std::uniform_real_distribution<double>(0.02, 0.1)(random);
            double heard = truth + written + std::uniform_real_distribution<double>(-0.001, 0.001)(random);
            // At most one in five, and never more than a third of the first buffers.
            if (random() % 5 == 0 && 3 * (outliers + 1) < std::min(i + 1, 25)) {
                heard += (random() % 2 == 0 ? -1.0 : 1.0) * std::uniform_real_distribution<double>(0.05, 2)(random);
                ++outliers;
            }
            start.written(at(heard), seconds);
            written += seconds;
        }
        ASSERT_TRUE(start.at()) << "seed " << seed;
        EXPECT_NEAR(std::chrono::duration<double>(*start.at()).count(), truth, 0.0011) << "seed " << seed;
    }
}

TEST(TrackStart, IsNoneBeforeAnyAudioAndUnmovedByEmptyBuffersOrLostOnesLater) {
    TrackStart start;
    EXPECT_FALSE(start.at());
    start.written(at(5), 0);
    EXPECT_FALSE(start.at());
    // A first buffer that arrived late but was timed by the server, then buffers of which some
    // were lost on the way to the file (each later one timed later than the audio written says).
    double written = 0;
    for (int i = 0; i < 100; ++i) {
        const double lost = i > 30 ? 0.5 : 0;
        start.written(at(10 + written + lost), 0.05);
        written += 0.05;
    }
    EXPECT_NEAR(std::chrono::duration<double>(*start.at()).count(), 10, 1e-6);
}

TEST(SystemTrackOffset, IsKeptBesideTheCaptureAndReadBackOnlyWhenWhole) {
    testing::TempDir dir;
    EXPECT_FALSE(SystemTrackOffset::load(dir.path()));
    SystemTrackOffset::save(dir.path(), 3.25);
    EXPECT_EQ(SystemTrackOffset::load(dir.path()), 3.25);
    SystemTrackOffset::save(dir.path(), -0.0125);
    EXPECT_EQ(SystemTrackOffset::load(dir.path()), -0.0125);
    const auto file = dir.path() / SystemTrackOffset::fileName;
    for (const char* damaged : {"", "{", "[1]", "{\"systemAudioStartOffset\":\"1\"}", "{}", "null"}) {
        platform::foundation::FileIO::write(file, damaged);
        EXPECT_FALSE(SystemTrackOffset::load(dir.path())) << damaged;
    }
    // A folder that cannot be written keeps what it had (here: none).
    SystemTrackOffset::save(dir.path() / "missing", 1);
    EXPECT_FALSE(SystemTrackOffset::load(dir.path() / "missing"));
}

}  // namespace
}  // namespace mirelo
