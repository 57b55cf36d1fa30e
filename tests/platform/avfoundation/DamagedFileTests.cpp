#include <gtest/gtest.h>

#include <random>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace platform::avfoundation;
using platform::foundation::FileIO;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

// A FLAC stream garbled from the middle on: its decoder loses sync there. Reading delivers
// the frames before the damage, and the read after them reports the failure instead of
// passing for the end of the file.
TEST(DamagedAudioFile, DeliversTheFramesBeforeTheDamageThenReportsTheFailure) {
    TempDir dir;
    AudioTools::synth(dir / "tone.flac", 48000, 1, 4.0, "sine 440 vol 0.5");
    std::string bytes = FileIO::read(dir / "tone.flac");
    std::mt19937 noise(7);
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = static_cast<char>(noise());
    FileIO::write(dir / "damaged.flac", bytes);

    AVAudioFile file = AVAudioFile::forReading(Url::fileURL(dir / "damaged.flac"));
    EXPECT_EQ(file.length(), 192000);
    auto buffer = *AVAudioPCMBuffer::make(file.processingFormat(), 48000);
    AVAudioFramePosition delivered = 0;
    for (;;) {
        try {
            file.read(buffer);
        } catch (const AVFoundationError& error) {
            EXPECT_EQ(error.code(), AVFoundationError::Code::readFailed);
            EXPECT_NE(std::string(error.what()).find("damaged.flac"), std::string::npos) << error.what();
            break;
        }
        ASSERT_GT(buffer.frameLength(), 0u) << "the damage passed for the end of the file";
        delivered += buffer.frameLength();
    }
    EXPECT_GT(delivered, 48000 * 3 / 2);
    EXPECT_LT(delivered, 192000 * 3 / 4);
    EXPECT_EQ(file.framePosition(), delivered);
}

}  // namespace
