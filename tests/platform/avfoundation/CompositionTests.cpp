/*
 * Follows audio from rational times through source tracks and compositions to an exported AAC
 * file. Tests that need known sound synthesize it in a temporary directory, load its track, place
 * ranges of it on composition tracks, and then check the segment list or the exported file. Placed
 * segments still depend on the source file, which has to stay on disk until the export ends.
 * Exports run asynchronously, so status, error and output are read only after the completion
 * handler has fulfilled a promise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

#include "platform/avfoundation/AVAssetExportSession.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/AVMutableComposition.h"
#include "platform/avfoundation/AVURLAsset.h"
#include "platform/avfoundation/CMTime.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace platform::avfoundation;
using platform::foundation::FileIO;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(CMTime, MakesTimesFromSecondsOnATimescale) {
    // A value counts ticks of one timescale-th of a second: 12.5 s times 600 is 7500. The next two
    // inputs come to half a tick, one positive and one negative, to pin the rounding for both
    // signs.
    EXPECT_EQ(CMTime::withSeconds(12.5, 600).value, 7500);
    EXPECT_EQ(CMTime::withSeconds(1.0 / 1200, 600).value, 1);  // halves round away from zero
    EXPECT_EQ(CMTime::withSeconds(-1.0 / 1200, 600).value, -1);
    EXPECT_FALSE(CMTime::withSeconds(std::nan(""), 600).isValid());
    EXPECT_EQ(CMTime::withSeconds(inf, 600), CMTime::positiveInfinite());
    // 1e300 s is finite, but its tick count is far beyond 64 bits, so it must become infinity
    // rather than go through an overflowing conversion.
    EXPECT_EQ(CMTime::withSeconds(1e300, 600), CMTime::positiveInfinite());
    EXPECT_FALSE(CMTime::withSeconds(inf, 600).isNumeric());
    // NaN is unequal even to itself, so this needs isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(CMTime::invalid().seconds()));
    EXPECT_EQ(CMTime::positiveInfinite().seconds(), inf);
    // A timescale of zero would mean dividing by zero to get seconds, so such a time is invalid
    // from the start.
    EXPECT_FALSE(CMTime::make(1, 0).isValid());
}

TEST(CMTime, AddsComparesAndRescalesAcrossTimescales) {
    const CMTime sum = CMTime::make(480000, 48000) + CMTime::withSeconds(20, 600);  // 10 s + 20 s
    EXPECT_EQ(sum.seconds(), 30);
    // 18000/600 is the same 30 s, so the check holds whichever timescale the sum is stored in.
    EXPECT_EQ(sum, CMTime::make(18000, 600));
    // Comparing raw values would get both of these wrong: 44099 is more than 1 although the time
    // is one tick short of a second, and 44101 is less than 48000 although the time is just past
    // it.
    EXPECT_LT(CMTime::make(44099, 44100), CMTime::make(1, 1));
    EXPECT_GT(CMTime::make(44101, 44100), CMTime::make(48000, 48000));
    EXPECT_EQ(CMTime::make(3, 600) - CMTime::make(3, 600), CMTime::zero());
    EXPECT_EQ(CMTime::make(1, 3).convertScale(600).value, 200);
    // Special values take part in the ordering: invalid sorts below negative infinity, and the
    // largest finite time stays below positive infinity.
    EXPECT_LT(CMTime::invalid(), CMTime::negativeInfinite());
    EXPECT_LT(CMTime::make(std::numeric_limits<std::int64_t>::max(), 1), CMTime::positiveInfinite());
    // One more second does not fit in 64 bits, so the sum saturates to infinity instead of
    // wrapping to a negative time. Infinity minus infinity has no meaningful answer and becomes
    // invalid.
    EXPECT_EQ(CMTime::make(std::numeric_limits<std::int64_t>::max(), 1) + CMTime::make(1, 1), CMTime::positiveInfinite());
    EXPECT_FALSE((CMTime::positiveInfinite() - CMTime::positiveInfinite()).isValid());
}

// The asset is a temporary that is gone on return, so callers work with the returned track alone.
// A file without an audio track makes at(0) throw.
AVAssetTrack trackOf(const Url& url) { return AVURLAsset(url).loadTracks(AVMediaTypeAudio).at(0); }

TEST(URLAsset, LoadsTheAudioTrackAndItsDurationInFrames) {
    const AVURLAsset asset(Url::fileURL(AudioTools::speech()));
    const auto tracks = asset.loadTracks(AVMediaTypeAudio);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].channelCount, 1u);
    // The duration is the exact frame count over the file's rate, about 1.428 s, with no rounding
    // to a coarser timescale.
    EXPECT_EQ(asset.loadDuration(), CMTime::make(68545, 48000));
    // A medium the file lacks gives an empty list, while a file that cannot be opened throws.
    EXPECT_TRUE(asset.loadTracks(AVMediaTypeVideo).empty());
    EXPECT_THROW(AVURLAsset(Url::fileURL("/nonexistent/a.wav")).loadTracks(AVMediaTypeAudio), AVFoundationError);
}

TEST(CompositionTrack, InsertPastTheEndLeavesASilentGapAndInsideSplitsAndMovesTheRest) {
    TempDir dir;
    AudioTools::synth(dir / "a.wav", 48000, 1, 10, "sine 440");
    const AVAssetTrack a = trackOf(Url::fileURL(dir / "a.wav"));
    AVMutableComposition composition;
    AVMutableCompositionTrack* track = composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid);
    ASSERT_NE(track, nullptr);
    const CMTimeRange whole{CMTime::zero(), a.timeRange.duration};

    track->insertTimeRange(whole, a, CMTime::zero());
    // The track ends at 10 s and this clip starts at 30 s, so an empty segment of 20 s has to fill
    // the space between them.
    track->insertTimeRange(whole, a, CMTime::withSeconds(30, 600));
    ASSERT_EQ(track->segments().size(), 3u);
    EXPECT_TRUE(track->segments()[1].isEmpty);
    EXPECT_EQ(track->segments()[1].target.start.seconds(), 10);
    EXPECT_EQ(track->segments()[1].target.duration.seconds(), 20);
    EXPECT_EQ(composition.duration().seconds(), 40);

    // Into the middle of the first clip: it splits around the new one, the rest moves on.
    track->insertTimeRange({CMTime::withSeconds(1, 600), CMTime::withSeconds(2, 600)}, a, CMTime::withSeconds(4, 600));
    // Segments are now 0-4 s (source 0-4), 4-6 s (source 1-3), 6-12 s (source 4-10), the gap at
    // 12-32 s and the last clip at 32-42 s. The 2 s insert moves everything after the split, the
    // gap included, by 2 s.
    const auto& s = track->segments();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].target, (CMTimeRange{CMTime::zero(), CMTime::make(4, 1)}));
    EXPECT_EQ(s[1].source, (CMTimeRange{CMTime::make(1, 1), CMTime::make(2, 1)}));
    EXPECT_EQ(s[2].source.start.seconds(), 4);
    EXPECT_EQ(s[2].target.start.seconds(), 6);
    EXPECT_EQ(s[4].target.start.seconds(), 32);
    EXPECT_EQ(composition.duration().seconds(), 42);
}

TEST(CompositionTrack, RefusesTimesAndRangesOutsideTheSource) {
    TempDir dir;
    AudioTools::synth(dir / "a.wav", 48000, 1, 2, "sine 440");
    const AVAssetTrack a = trackOf(Url::fileURL(dir / "a.wav"));
    AVMutableComposition composition;
    AVMutableCompositionTrack* track = composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid);
    using Code = AVFoundationError::Code;
    // The first three rows pair a good range with a bad insert time. The last three do the
    // reverse, with a range that starts at the source's 2 s end, one of zero length and one that
    // starts before zero. The code tells the caller which argument was refused.
    const struct {
        CMTimeRange range;
        CMTime at;
        Code code;
    } cases[] = {
        {{CMTime::zero(), CMTime::make(1, 1)}, CMTime::positiveInfinite(), Code::invalidTime},
        {{CMTime::zero(), CMTime::make(1, 1)}, CMTime::invalid(), Code::invalidTime},
        {{CMTime::zero(), CMTime::make(1, 1)}, CMTime::make(-1, 600), Code::invalidTime},
        {{CMTime::make(2, 1), CMTime::make(1, 1)}, CMTime::zero(), Code::invalidTimeRange},
        {{CMTime::zero(), CMTime::zero()}, CMTime::zero(), Code::invalidTimeRange},
        {{CMTime::make(-1, 1), CMTime::make(1, 1)}, CMTime::zero(), Code::invalidTimeRange},
    };
    for (const auto& c : cases) {
        try {
            track->insertTimeRange(c.range, a, c.at);
            // This records a failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const AVFoundationError& error) {
            EXPECT_EQ(error.code(), c.code) << error.fullDescription();
        }
    }
    // A refused insert must leave the track as it was, without even an empty segment.
    EXPECT_TRUE(track->segments().empty());
}

TEST(Composition, PicksTrackIdsAndRefusesTakenOnesAndOtherMedia) {
    AVMutableComposition composition;
    EXPECT_EQ(composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid)->trackID(), 1);
    EXPECT_EQ(composition.addMutableTrack(AVMediaTypeAudio, 7)->trackID(), 7);
    // With 1 and 7 taken, the picked id is one above the highest, 8, and not the free 2.
    EXPECT_EQ(composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid)->trackID(), 8);
    EXPECT_EQ(composition.addMutableTrack(AVMediaTypeAudio, 7), nullptr);
    EXPECT_EQ(composition.addMutableTrack(AVMediaTypeVideo, kCMPersistentTrackID_Invalid), nullptr);
}

// Runs an export to completion and returns the session.
std::unique_ptr<AVAssetExportSession> exportTo(const AVMutableComposition& composition, const std::filesystem::path& output) {
    auto session = AVAssetExportSession::make(composition, AVAssetExportPresetAppleM4A);
    session->setOutputURL(Url::fileURL(output));
    session->setOutputFileType(AVFileTypeAppleM4A);
    std::promise<void> done;
    // The handler refers to the local promise, so the wait must come before this function returns.
    session->exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    return session;
}

TEST(ExportSession, SumsTracksOfDifferentRatesAndChannelsIntoOneAacFile) {
    TempDir dir;
    AudioTools::synth(dir / "mic.wav", 44100, 1, 3, "sine 300 vol 0.2");
    AudioTools::synth(dir / "system.caf", 48000, 2, 5, "sine 300 vol 0.2");
    AVMutableComposition composition;
    // Both clips start at zero with the same 300 Hz tone, which keeps them in phase although their
    // rates differ.
    for (const char* name : {"mic.wav", "system.caf"}) {
        const AVAssetTrack source = trackOf(Url::fileURL(dir / name));
        composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid)
            ->insertTimeRange({CMTime::zero(), source.timeRange.duration}, source, CMTime::zero());
    }
    const auto session = exportTo(composition, dir / "out.m4a");
    ASSERT_EQ(session->status(), AVAssetExportSessionStatus::completed) << (session->error() ? session->error()->what() : "");
    EXPECT_EQ(AudioTools::probeCodec(dir / "out.m4a"), "aac");
    // The mono 44100 Hz source must not pull the result down: the file has the higher rate and the
    // larger channel count of the two.
    EXPECT_EQ(AudioTools::probeSampleRate(dir / "out.m4a"), 48000);
    EXPECT_EQ(AudioTools::probeChannels(dir / "out.m4a"), 2);
    EXPECT_NEAR(AudioTools::probeDuration(dir / "out.m4a"), 5.0, 0.01);
    // Both play in phase for 3 s (amplitudes add), then the system track alone.
    const auto samples = AudioTools::decodeFirstChannel(dir / "out.m4a", 48000);
    // A sine's RMS is its amplitude over the square root of 2: 0.2 + 0.2 gives about 0.283, and
    // 0.2 alone about 0.141. The windows keep half a second away from the clip edges at 0, 3 and 5
    // s.
    EXPECT_NEAR(AudioTools::rms(samples, 48000, 0.5, 2.5), 0.4 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(AudioTools::rms(samples, 48000, 3.5, 4.5), 0.2 / std::sqrt(2.0), 0.01);
}

TEST(ExportSession, FailsWithoutAFileAndReportsWhy) {
    TempDir dir;
    AudioTools::synth(dir / "a.wav", 48000, 1, 1, "sine 440");
    const AVAssetTrack a = trackOf(Url::fileURL(dir / "a.wav"));
    AVMutableComposition composition;
    composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid)
        ->insertTimeRange({CMTime::zero(), a.timeRange.duration}, a, CMTime::zero());

    // An unsupported preset is refused when the session is made, with null instead of a session
    // that fails later.
    EXPECT_EQ(AVAssetExportSession::make(composition, "AVAssetExportPresetHighestQuality"), nullptr);

    // The export does not create the parent folder. The failure arrives through status and error
    // after the completion handler has run, not as an exception.
    auto missingFolder = exportTo(composition, dir / "no-such-folder" / "out.m4a");
    EXPECT_EQ(missingFolder->status(), AVAssetExportSessionStatus::failed);
    ASSERT_TRUE(missingFolder->error());
    EXPECT_EQ(missingFolder->error()->code(), AVFoundationError::Code::writeFailed);

    // The source disappears after it was placed: the export fails and leaves nothing.
    std::filesystem::remove(dir / "a.wav");
    auto gone = exportTo(composition, dir / "out.m4a");
    EXPECT_EQ(gone->status(), AVAssetExportSessionStatus::failed);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.m4a"));

    // The temporary composition lives until the end of this statement, and exportTo has waited for
    // the export by then.
    EXPECT_EQ(exportTo(AVMutableComposition(), dir / "empty.m4a")->status(), AVAssetExportSessionStatus::failed);
}

TEST(ExportSession, CancelledExportEndsCancelledWithoutAFile) {
    TempDir dir;
    // Two minutes of audio give the cancel below time to arrive before the export has finished.
    AudioTools::synth(dir / "long.wav", 48000, 1, 120, "sine 440");
    const AVAssetTrack source = trackOf(Url::fileURL(dir / "long.wav"));
    AVMutableComposition composition;
    composition.addMutableTrack(AVMediaTypeAudio, kCMPersistentTrackID_Invalid)
        ->insertTimeRange({CMTime::zero(), source.timeRange.duration}, source, CMTime::zero());
    auto session = AVAssetExportSession::make(composition, AVAssetExportPresetAppleM4A);
    session->setOutputURL(Url::fileURL(dir / "out.m4a"));
    session->setOutputFileType(AVFileTypeAppleM4A);
    std::promise<void> done;
    session->exportAsynchronously([&] { done.set_value(); });
    session->cancelExport();
    // The completion handler has to run for a cancelled export too, or this wait would never end.
    done.get_future().wait();
    EXPECT_EQ(session->status(), AVAssetExportSessionStatus::cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.m4a"));
}

}  // namespace
