#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/audio/CallTracks.h"
#include "core/audio/SystemTrackOffset.h"
#include "core/sessions/CarriedPieces.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using Fragment = RelaunchState::Fragment;

namespace {

namespace fs = std::filesystem;

class CarriedPiecesTest : public ::testing::Test {
protected:
    mirelo::testing::TempDir dir;
};

// What a capture file can be left as by a run cut off, or by someone else.
enum class CaptureForm { absent, empty, headerSized, justOver, audio, linkToAudio, folder, danglingLink };

const char* carriedPiecesFormName(CaptureForm form) {
    switch (form) {
        case CaptureForm::absent: return "absent";
        case CaptureForm::empty: return "0 bytes";
        case CaptureForm::headerSized: return "1000 bytes";
        case CaptureForm::justOver: return "1001 bytes";
        case CaptureForm::audio: return "short audio";
        case CaptureForm::linkToAudio: return "a link to audio";
        case CaptureForm::folder: return "a folder";
        case CaptureForm::danglingLink: return "a dangling link";
    }
    return "?";
}

bool carriedPiecesFormUsable(CaptureForm form) { return form == CaptureForm::justOver || form == CaptureForm::audio; }

void carriedPiecesMake(const fs::path& file, CaptureForm form, const fs::path& audio) {
    switch (form) {
        case CaptureForm::absent: return;
        case CaptureForm::empty: FileIO::write(file, ""); return;
        case CaptureForm::headerSized: FileIO::write(file, std::string(1000, 'c')); return;
        case CaptureForm::justOver: FileIO::write(file, std::string(1001, 'c')); return;
        case CaptureForm::audio: fs::copy_file(audio, file); return;
        case CaptureForm::linkToAudio: fs::create_symlink(audio, file); return;
        case CaptureForm::folder: fs::create_directories(file); return;
        case CaptureForm::danglingLink: fs::create_symlink(file.parent_path() / "gone.caf", file); return;
    }
}

// One rule picks a capture's files wherever a start takes a capture back: a regular file of more
// than 1000 bytes, a link never followed. A capture cut off while recording (a resume) and the
// same folder found again after its list was lost give the same piece: a microphone file only
// when it is usable, its system file beside it only when that one is usable too, whatever form
// each was left in.
TEST_F(CarriedPiecesTest, EveryPathTakesACaptureBackByTheSameRule) {
    const fs::path audio = dir.path() / "tone.caf";
    mirelo::testing::AudioTools::synth(audio, 16000, 1, 0.5, "sine 440 vol 0.3");
    const std::vector<CaptureForm> forms{CaptureForm::absent,      CaptureForm::empty,  CaptureForm::headerSized,
                                         CaptureForm::justOver,    CaptureForm::audio,  CaptureForm::linkToAudio,
                                         CaptureForm::folder,      CaptureForm::danglingLink};
    for (const unsigned seed : {3u, 71u, 977u}) {
        std::mt19937 random(seed);
        const fs::path captures = dir.path() / ("captures-" + std::to_string(seed));
        std::map<fs::path, std::pair<CaptureForm, CaptureForm>> made;
        // Every pair of forms once, in an order of the seed's, plus a few drawn again.
        std::vector<std::pair<CaptureForm, CaptureForm>> pairs;
        for (const auto mic : forms)
            for (const auto system : forms) pairs.emplace_back(mic, system);
        for (int extra = 0; extra < 6; ++extra) pairs.push_back(pairs[random() % pairs.size()]);
        std::shuffle(pairs.begin(), pairs.end(), random);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const fs::path folder = captures / ("capture-" + std::to_string(i));
            fs::create_directories(folder);
            carriedPiecesMake(folder / CallTracks::micCaptureName, pairs[i].first, audio);
            carriedPiecesMake(folder / CallTracks::systemCaptureName, pairs[i].second, audio);
            if (random() % 2) SystemTrackOffset::save(folder, 0.25 * static_cast<double>(random() % 8));
            made[folder] = pairs[i];
        }

        const auto found = CarriedPieces::foundAgain(captures, {}, Date::now().adding(1));
        std::map<fs::path, Fragment> foundByFolder;
        for (const auto& piece : found) foundByFolder[fs::path(piece.micAudioPath).parent_path()] = piece;
        for (const auto& [folder, pair] : made) {
            const auto [micForm, systemForm] = pair;
            const std::string what = "seed " + std::to_string(seed) + ", microphone file " +
                                     carriedPiecesFormName(micForm) + ", system file " +
                                     carriedPiecesFormName(systemForm);
            SCOPED_TRACE(what);
            EXPECT_EQ(CarriedPieces::usable(folder / CallTracks::micCaptureName), carriedPiecesFormUsable(micForm));
            EXPECT_EQ(CarriedPieces::usable(folder / CallTracks::systemCaptureName),
                      carriedPiecesFormUsable(systemForm));
            const Date startedAt = Date::fromUnixSeconds(1765800000);
            const auto resumed = CarriedPieces::inCapture(folder, startedAt);
            ASSERT_EQ(resumed.has_value(), carriedPiecesFormUsable(micForm));
            ASSERT_EQ(foundByFolder.count(folder) == 1, carriedPiecesFormUsable(micForm));
            if (!resumed) continue;
            const Fragment& again = foundByFolder.at(folder);
            EXPECT_EQ(resumed->startedAt, startedAt);
            for (const Fragment* piece : {&*resumed, &again}) {
                EXPECT_EQ(piece->micAudioPath, (folder / CallTracks::micCaptureName).string());
                EXPECT_EQ(piece->systemAudioPath.has_value(), carriedPiecesFormUsable(systemForm));
                EXPECT_EQ(piece->systemAudioStartOffset.has_value(), carriedPiecesFormUsable(systemForm));
                if (piece->systemAudioPath) {
                    EXPECT_EQ(*piece->systemAudioPath, (folder / CallTracks::systemCaptureName).string());
                    EXPECT_EQ(piece->systemAudioStartOffset, SystemTrackOffset::load(folder).value_or(0.0));
                }
            }
        }
    }
}

// When fragments.json cannot say which pieces were held, they are found again on disk: the
// capture folders with a microphone file of more than 1000 bytes that nothing else accounts
// for, their system tracks with them, starting where their audio says they began, as far as
// they follow one another as a resume joins pieces, back from when the list was written.
TEST_F(CarriedPiecesTest, PiecesAreFoundAgainInTheCapturesFolder) {
    namespace fs = std::filesystem;
    const fs::path captures = dir / "captures";
    const auto folder = [&](const std::string& name) {
        fs::create_directories(captures / name);
        return captures / name;
    };
    const auto audio = [](const fs::path& file, double seconds) {
        mirelo::testing::AudioTools::synth(file, 16000, 1, seconds, "sine 440 vol 0.3");
    };
    const auto endedAt = [](const fs::path& file, double unixSeconds) {
        fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                      std::chrono::seconds(static_cast<long long>(unixSeconds)))));
    };
    audio(folder("late") / "audio.caf", 3);
    endedAt(captures / "late" / "audio.caf", 1765800300);
    audio(folder("early") / "audio.caf", 2);
    audio(captures / "early" / "system.caf", 2);
    endedAt(captures / "early" / "audio.caf", 1765800100);
    audio(folder("filed") / "audio.caf", 2);                      // a row holds it
    FileIO::write(folder("tiny") / "audio.caf", std::string(1000, 'a'));  // not a piece
    FileIO::write(folder("note") / "note.md", "typed");
    fs::create_directory_symlink(captures / "late", captures / "link");  // not followed
    audio(folder("ancient") / "audio.caf", 2);  // ended long before the next piece began
    endedAt(captures / "ancient" / "audio.caf", 1765800098 - 601);
    audio(folder("after") / "audio.caf", 2);  // still recorded when the list was written
    endedAt(captures / "after" / "audio.caf", 1765800500);

    const auto found =
        CarriedPieces::foundAgain(captures, {captures / "filed" / "."}, Date::fromUnixSeconds(1765800400));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].micAudioPath, (captures / "early" / "audio.caf").string());
    EXPECT_EQ(found[0].systemAudioPath, (captures / "early" / "system.caf").string());
    EXPECT_EQ(found[0].systemAudioStartOffset, 0.0);
    EXPECT_NEAR(found[0].startedAt.secondsSince1970(), 1765800100 - 2, 1.0);
    EXPECT_EQ(found[1].micAudioPath, (captures / "late" / "audio.caf").string());
    EXPECT_FALSE(found[1].systemAudioPath);
    EXPECT_NEAR(found[1].startedAt.secondsSince1970(), 1765800300 - 3, 1.0);
    // A system track kept with the offset measured while recording begins there.
    mirelo::SystemTrackOffset::save(captures / "early", 0.625);
    EXPECT_EQ(CarriedPieces::foundAgain(captures, {captures / "filed"}, Date::fromUnixSeconds(1765800400))[0]
                  .systemAudioStartOffset,
              0.625);
    EXPECT_TRUE(CarriedPieces::foundAgain(dir / "absent", {}, Date::fromUnixSeconds(1765800400)).empty());
    // A list written long after the last piece ended finds none of them.
    EXPECT_TRUE(CarriedPieces::foundAgain(captures, {}, Date::fromUnixSeconds(1765800400 + 3600)).empty());
}

}  // namespace
