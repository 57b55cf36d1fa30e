/*
 * Checks how a model folder on disk is prepared, checked and deleted, against real files in a
 * temporary folder. Most tests lay out files with the fixture's helpers, call one static
 * ModelCache method and look at what is left on disk, returned, thrown or logged. The thread
 * through them is the marker file .aurivox-revision: it ties the folder's contents to a pinned
 * revision, while "main" stands for a folder without one. Where log lines matter, a LogCapture is
 * opened just before the call and released before the text is examined.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/ModelCache.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSError.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
using platform::foundation::NSError;

namespace {

namespace fs = std::filesystem;

// Gives each test a folder path two levels below a fresh temporary directory. The folder itself
// does not exist until a helper or the tested call creates it, so a test can also start from
// nothing at all.
class ModelCacheTest : public ::testing::Test {
protected:
    // A compiled bundle as the runtime needs it, with a nested weight file.
    void bundle(const std::string& name) {
        // create_directories makes the missing parents too, so this one call also creates the
        // bundle folder that model.onnx goes into.
        fs::create_directories(folder / name / "weights");
        FileIO::write(folder / name / "model.onnx", "onnx");
        FileIO::write(folder / name / "weights" / "weight.bin", "weights");
    }
    // `name` may contain slashes: file("sub/a.bin") creates `sub` first. Calling it again with the
    // same name sets up that file anew.
    void file(const std::string& name, const std::string& body = "x") {
        fs::create_directories((folder / name).parent_path());
        FileIO::write(folder / name, body);
    }
    // Returns the raw text, line break included, which is why the expected values read "abc123\n".
    // An absent marker gives an empty optional, so EXPECT_FALSE(marker()) tests for absence and
    // not for an empty file.
    std::optional<std::string> marker() { return FileIO::readIfExists(folder / ".aurivox-revision"); }

    TempDir temp;
    // Built from `temp`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    fs::path folder = temp / "Models" / "repo";
};

TEST(ModelsDirectory, LiesUnderTheApplicationSupportFolder) {
    TempDir temp;
    ScopedEnv data("XDG_DATA_HOME", (temp / "data").string());
    EXPECT_EQ(MLModelConfigurationUtils::defaultModelsDirectory(), temp / "data" / "Aurivox" / "Models");
    EXPECT_EQ(MLModelConfigurationUtils::defaultModelsDirectory(Repo::diarizer),
              temp / "data" / "Aurivox" / "Models" / "speaker-diarization");
    EXPECT_EQ(MLModelConfigurationUtils::defaultModelsDirectory(Repo::lseendAmi),
              temp / "data" / "Aurivox" / "Models" / "ls-eend" / "ami");
    // Asking for a path must not create it; none of the three calls above may leave a folder
    // behind.
    EXPECT_FALSE(fs::exists(temp / "data"));

    // Without XDG_DATA_HOME the path falls back to .local/share under HOME. This second override
    // of the same variable is destroyed before the first one, because locals go in reverse order.
    ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", (temp / "home").string());
    EXPECT_EQ(MLModelConfigurationUtils::defaultModelsDirectory(),
              temp / "home" / ".local" / "share" / "Aurivox" / "Models");
}

TEST_F(ModelCacheTest, AFolderWithoutMarkerIsKeptForMainAndReplacedForAPinnedRevision) {
    file("a.bin");
    ModelCache::prepareForDownload(folder, "main");
    EXPECT_TRUE(fs::exists(folder / "a.bin"));
    // Preparing for "main" writes no marker, so the call below still starts from an unmarked
    // folder.
    EXPECT_FALSE(marker());

    ModelCache::prepareForDownload(folder, "abc123");
    EXPECT_FALSE(fs::exists(folder / "a.bin"));
    EXPECT_TRUE(fs::is_directory(folder));
    // The marker is already there after the preparation, before a single file has been downloaded.
    EXPECT_EQ(marker(), "abc123\n");
}

TEST_F(ModelCacheTest, AMatchingMarkerKeepsTheFolderWhateverItsWhiteSpace) {
    // The marker is trimmed only for the comparison. The second text, with leading blanks, a
    // carriage return and a tab, still equals abc123 and stays on disk byte for byte.
    for (const std::string text : {"abc123\n", "  abc123 \r\n\t"}) {
        file(".aurivox-revision", text);
        file("a.bin");
        ModelCache::prepareForDownload(folder, "abc123");
        EXPECT_TRUE(fs::exists(folder / "a.bin")) << text;
        EXPECT_EQ(marker(), text) << "a kept folder is not touched";
    }
}

TEST_F(ModelCacheTest, AnotherRevisionOrABrokenMarkerEmptiesTheFolder) {
    struct Case {
        std::string marker;
        std::string revision;
        std::optional<std::string> after;
    };
    // A marker that exists disagrees with "main" whatever it says, and bytes that are not valid
    // UTF-8 agree with no revision. After emptying, a pinned revision leaves its own marker and
    // "main" leaves none.
    for (const Case& c : {Case{"other\n", "abc123", "abc123\n"}, Case{"other\n", "main", std::nullopt},
                          Case{"\xff\xfe", "main", std::nullopt}, Case{"\xff\xfe", "abc123", "abc123\n"}}) {
        fs::remove_all(folder);
        file(".aurivox-revision", c.marker);
        file("sub/a.bin");
        ModelCache::prepareForDownload(folder, c.revision);
        EXPECT_FALSE(fs::exists(folder / "sub")) << c.revision;
        EXPECT_EQ(marker(), c.after) << c.revision;
    }
}

TEST_F(ModelCacheTest, APlainFileWhereTheFolderShouldBeIsReplaced) {
    // Only the parent is created, so that a regular file can take the folder's own path.
    fs::create_directories(folder.parent_path());
    FileIO::write(folder, "not a folder");
    ModelCache::prepareForDownload(folder, "abc123");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(marker(), "abc123\n");
}

TEST_F(ModelCacheTest, FolderCreationReplacesFilesInTheWay) {
    file("a");
    LogCapture log;
    // The obstacle `a` lies in the middle of the path: it has to go before `b` and `c` can be made
    // below it.
    ModelCache::createDirectoryRobustly(folder / "a" / "b" / "c");
    const std::string logged = log.release();
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
    EXPECT_NE(logged.find("[WARN] [Aurivox.DownloadUtils] Removing file blocking directory creation: " +
                          (folder / "a").string()),
              std::string::npos)
        << logged;

    // Here the obstacle is the last component itself, and an empty folder takes its place.
    file("x/y");
    ModelCache::createDirectoryRobustly(folder / "x" / "y");
    EXPECT_TRUE(fs::is_directory(folder / "x" / "y"));
    EXPECT_TRUE(fs::is_empty(folder / "x" / "y"));
}

TEST_F(ModelCacheTest, MissingModelsCountsAnythingPresentAndVerifyNamesTheFirstMissing) {
    fs::create_directories(folder / "file.bin");  // a folder where a file belongs still counts
    file("sub/model.json");
    // The result is sorted and does not follow the argument: b.bin is asked for before a.bin but
    // comes after it.
    EXPECT_EQ(ModelCache::missingModels(folder, {"file.bin", "sub/model.json", "b.bin", "a.bin"}),
              (std::vector<std::string>{"a.bin", "b.bin"}));
    try {
        ModelCache::verifyModelsPresent(folder, {"file.bin", "b.bin", "a.bin"});
        FAIL() << "no error";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::modelNotFound);
        // The error carries one path, the first in sorted order, although b.bin comes earlier in
        // the argument.
        EXPECT_EQ(error.path(), "a.bin");
    }
    EXPECT_NO_THROW(ModelCache::verifyModelsPresent(folder, {"file.bin", "sub/model.json"}));
}

TEST_F(ModelCacheTest, IncompleteFilesFindsBrokenAndHalfWrittenBundles) {
    bundle("Good.mlmodelc");
    fs::create_directories(folder / "NoNetwork.mlmodelc");
    FileIO::write(folder / "NoNetwork.mlmodelc" / "metadata.json", "{}");
    file("Plain.mlmodelc");
    // This bundle has its network and its weights; the leftover .partial file alone makes it
    // incomplete.
    bundle("Partial.mlmodelc");
    FileIO::write(folder / "Partial.mlmodelc" / "weights" / "weight.bin.partial", "half");
    file("vocab.json");
    // The names come back in byte order, capitals before small letters, so Absent.mlmodelc is
    // first and absent.json last. Plain.mlmodelc is reported because a bundle has to be a folder,
    // while vocab.json only has to exist.
    EXPECT_EQ(ModelCache::incompleteFiles(folder, {"Good.mlmodelc", "NoNetwork.mlmodelc", "Plain.mlmodelc",
                                                   "Partial.mlmodelc", "Absent.mlmodelc", "vocab.json", "absent.json"}),
              (std::vector<std::string>{"Absent.mlmodelc", "NoNetwork.mlmodelc", "Partial.mlmodelc", "Plain.mlmodelc",
                                        "absent.json"}));
}

TEST_F(ModelCacheTest, TheLayoutCheckThrowsFileErrorsWithPathAndDescription) {
    bundle("Good.mlmodelc");
    fs::create_directories(folder / "Empty.mlmodelc");
    file("Plain.mlmodelc");
    EXPECT_NO_THROW(ModelCache::validateCompiledModelLayout(folder / "Good.mlmodelc", "Good.mlmodelc"));

    struct Case {
        std::string name;
        int code;
        fs::path path;
        std::string description;
    };
    // The absent bundle has a code of its own, and the two malformed ones share 259. For the empty
    // bundle the error's path points at the missing model.onnx inside it, not at the bundle.
    for (const Case& c : {
             Case{"Absent.mlmodelc", 4, folder / "Absent.mlmodelc", "Model file not found: Absent.mlmodelc"},
             Case{"Plain.mlmodelc", 259, folder / "Plain.mlmodelc", "Model path is not a directory: Plain.mlmodelc"},
             Case{"Empty.mlmodelc", 259, folder / "Empty.mlmodelc" / "model.onnx",
                  "Missing model.onnx in model: Empty.mlmodelc"},
         }) {
        LogCapture log;
        try {
            ModelCache::validateCompiledModelLayout(folder / c.name, c.name);
            // ADD_FAILURE lets the loop go on to the remaining cases, whereas FAIL would return
            // from the test.
            ADD_FAILURE() << c.name;
        } catch (const NSError& error) {
            EXPECT_EQ(error.domain(), NSError::cocoaErrorDomain);
            EXPECT_EQ(error.code(), c.code) << c.name;
            EXPECT_EQ(error.filePath(), c.path) << c.name;
            EXPECT_STREQ(error.what(), c.description.c_str());
        }
        const std::string logged = log.release();
        // Only the missing network is logged as this error; the other two cases must not produce
        // the line.
        const bool logsError = c.name == "Empty.mlmodelc";
        EXPECT_EQ(logged.find("[ERROR] [Aurivox.DownloadUtils] Missing model.onnx in Empty.mlmodelc") !=
                      std::string::npos,
                  logsError)
            << logged;
    }
}

TEST_F(ModelCacheTest, PurgeDeletesTheFolderAndIsSilentWhenItIsGone) {
    bundle("Good.mlmodelc");
    {
        LogCapture log;
        ModelCache::purgeCorruptedCache(folder);
        const std::string logged = log.release();
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_NE(logged.find("Successfully deleted corrupted cache at " + folder.string()), std::string::npos);
    }
    LogCapture log;
    ModelCache::purgeCorruptedCache(folder);
    // The capture takes in every level, so an empty text means that not even a debug line was
    // written.
    EXPECT_EQ(log.release(), "");
}

TEST_F(ModelCacheTest, APurgeThatCannotDeleteSaysSoAndDoesNotThrow) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser deletes anything";
    bundle("Good.mlmodelc");
    ::chmod(folder.c_str(), 0500);
    // The folder can now be read and entered but not written, so the bundle in it cannot be
    // removed.
    LogCapture log;
    EXPECT_NO_THROW(ModelCache::purgeCorruptedCache(folder));
    const std::string logged = log.release();
    ::chmod(folder.c_str(), 0700);
    // Checked only after the permissions are restored, so the temporary folder can be cleaned up
    // whatever the outcome.
    EXPECT_NE(logged.find("[WARN] [Aurivox.DownloadUtils] Failed to delete cache: "), std::string::npos) << logged;
    EXPECT_NE(logged.find("Will attempt to overwrite during re-download"), std::string::npos);
}

TEST_F(ModelCacheTest, UndersizedFilesReportsOnlyShortFiles) {
    file("model.bin", std::string(40, 'x'));
    file("exact.bin", std::string(10, 'x'));
    file("large.bin", std::string(20, 'x'));
    file("root.json", std::string(5, 'x'));
    // With "sub" as sub path, sub/model.bin is looked up as model.bin: 40 of 100 bytes is short.
    // Equal (10/10) and larger (20/10) files pass, and an absent file counts as 0 bytes (0/7).
    // Sizes of 0 and -1 are not reported even though those files are absent. root.json lies
    // outside the sub path and keeps its name.
    const std::vector<RemoteFile> remote{{"sub/model.bin", 100}, {"sub/exact.bin", 10}, {"sub/large.bin", 10},
                                         {"sub/gone.bin", 7},    {"sub/empty.bin", 0},  {"sub/unsized.bin", -1},
                                         {"root.json", 6}};
    EXPECT_EQ(ModelCache::undersizedFiles(remote, folder, std::string("sub")),
              (std::vector<std::string>{"gone.bin (0/7 bytes)", "model.bin (40/100 bytes)", "root.json (5/6 bytes)"}));
    fs::remove(folder / "model.bin");
    EXPECT_EQ(ModelCache::undersizedFiles({{"sub/model.bin", 100}}, folder, std::string("sub")),
              (std::vector<std::string>{"model.bin (0/100 bytes)"}));
    // Without a sub path the listed path is used whole, both for the lookup and in the report.
    EXPECT_EQ(ModelCache::undersizedFiles({{"sub/model.bin", 100}}, folder, std::nullopt),
              (std::vector<std::string>{"sub/model.bin (0/100 bytes)"}));
}

TEST_F(ModelCacheTest, TheRevisionCheckFollowsTheMarker) {
    // The folder does not exist yet: that counts as current for "main" but not for a pinned
    // revision.
    EXPECT_TRUE(ModelCache::isRevisionCurrent(folder, "main"));
    EXPECT_FALSE(ModelCache::isRevisionCurrent(folder, "abc123"));
    file(".aurivox-revision", "abc123\n");
    EXPECT_TRUE(ModelCache::isRevisionCurrent(folder, "abc123"));
    EXPECT_FALSE(ModelCache::isRevisionCurrent(folder, "main"));
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue. An unreadable marker is
    // still a marker, so it is not current for "main" either.
    file(".aurivox-revision", "\xc3\x28");
    EXPECT_FALSE(ModelCache::isRevisionCurrent(folder, "main"));
}

}  // namespace
