/*
 * Checks the small shared parts that the speech engines build on: error texts, compute unit
 * presets, the default voice and the cache folder. The preset tests are tables that go through
 * parsing, naming and the choice of units per stage, with the system version passed in so that
 * results do not depend on the machine. The cache folder tests point the environment at a
 * temporary folder, call the directory functions and then look at the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/tts/shared/TTSError.h"
#include "aurivox/tts/shared/TtsBackend.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "aurivox/tts/shared/TtsComputeUnitPreset.h"
#include "aurivox/tts/shared/TtsConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/OperatingSystemVersion.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using aurivox::TTSError;
using aurivox::TtsCacheDirectory;
using aurivox::TtsComputeUnitPreset;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;
using platform::coreml::MLComputeUnits;
using platform::foundation::OperatingSystemVersion;

namespace {

TEST(TTSErrorTest, DescriptionsCarryTheirPayloads) {
    const struct {
        TTSError error;
        TTSError::Case errorCase;
        const char* description;
    } rows[] = {
        {TTSError::downloadFailed("timed out"), TTSError::Case::downloadFailed, "Download failed: timed out"},
        {TTSError::corruptedModel("kokoro"), TTSError::Case::corruptedModel, "Model kokoro is corrupted"},
        {TTSError::modelNotFound("g2p"), TTSError::Case::modelNotFound, "Model g2p not found"},
        {TTSError::processingFailed("empty text"), TTSError::Case::processingFailed, "Processing failed: empty text"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.error.errorCase(), row.errorCase);
        EXPECT_EQ(row.error.errorDescription(), row.description);
    }
}

TEST(TtsComputeUnitPresetTest, CommandLineSpellingsAreLowerCasedButNotTrimmed) {
    // The text is lower-cased and then compared whole, so "M5" matches while a blank on either
    // side does not. "allAne" is refused although it is a raw value, because lower-casing gives
    // "allane", which is not an accepted spelling; "aneTailGpu" passes because "anetailgpu" is
    // one.
    const struct {
        const char* text;
        std::optional<TtsComputeUnitPreset> preset;
    } rows[] = {
        {"default", TtsComputeUnitPreset::defaultPreset},
        {"all-ane", TtsComputeUnitPreset::allAne},
        {"ANE", TtsComputeUnitPreset::allAne},
        {"Neural-Engine", TtsComputeUnitPreset::allAne},
        {"cpu-and-gpu", TtsComputeUnitPreset::cpuAndGpu},
        {"CpuAndGpu", TtsComputeUnitPreset::cpuAndGpu},
        {"gpu", TtsComputeUnitPreset::cpuAndGpu},
        {"cpu-only", TtsComputeUnitPreset::cpuOnly},
        {"cpu", TtsComputeUnitPreset::cpuOnly},
        {"CPUONLY", TtsComputeUnitPreset::cpuOnly},
        {"ane-tail-gpu", TtsComputeUnitPreset::aneTailGpu},
        {"aneTailGpu", TtsComputeUnitPreset::aneTailGpu},
        {"M5", TtsComputeUnitPreset::aneTailGpu},
        {" gpu", std::nullopt},
        {"gpu ", std::nullopt},
        {"allAne", std::nullopt},
        {"cpu_only", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto parsed = TtsComputeUnitPreset::fromCliValue(row.text);
        EXPECT_EQ(parsed.has_value(), row.preset.has_value()) << row.text;
        // Both sides must hold a value before they are read. If just one does, the check above has
        // already reported the row.
        if (parsed && row.preset) {
            EXPECT_EQ(TtsComputeUnitPreset::Case(*parsed), TtsComputeUnitPreset::Case(*row.preset)) << row.text;
        }
    }
}

TEST(TtsComputeUnitPresetTest, CasesValuesAndUnitsInTableOrder) {
    // The rows must stay in the order of allCases, since the two are matched by index. The uniform
    // column is empty for the presets that put the noise and tail stages on other units than the
    // main stage, "default" and "aneTailGpu".
    const struct {
        const char* rawValue;
        const char* cliValue;
        std::optional<MLComputeUnits> uniform;
        MLComputeUnits main;
        MLComputeUnits tailOn26;
        MLComputeUnits tailOn27;
    } rows[] = {
        {"default", "default", std::nullopt, MLComputeUnits::cpuAndNeuralEngine, MLComputeUnits::cpuAndGPU,
         MLComputeUnits::cpuOnly},
        {"allAne", "all-ane", MLComputeUnits::cpuAndNeuralEngine, MLComputeUnits::cpuAndNeuralEngine,
         MLComputeUnits::cpuAndNeuralEngine, MLComputeUnits::cpuAndNeuralEngine},
        {"cpuAndGpu", "cpu-and-gpu", MLComputeUnits::cpuAndGPU, MLComputeUnits::cpuAndGPU, MLComputeUnits::cpuAndGPU,
         MLComputeUnits::cpuAndGPU},
        {"cpuOnly", "cpu-only", MLComputeUnits::cpuOnly, MLComputeUnits::cpuOnly, MLComputeUnits::cpuOnly,
         MLComputeUnits::cpuOnly},
        {"aneTailGpu", "ane-tail-gpu", std::nullopt, MLComputeUnits::cpuAndNeuralEngine, MLComputeUnits::cpuAndGPU,
         MLComputeUnits::cpuAndGPU},
    };
    const auto& cases = TtsComputeUnitPreset::allCases();
    // A fatal check, because the loop below indexes the rows by the number of cases and would run
    // past the end if a preset were added without a row.
    ASSERT_EQ(cases.size(), std::size(rows));
    // Two versions are enough to show the switch: the tail of "default" runs on the GPU at 26.4
    // and on the CPU at 27.0, while the other presets give the same units on both.
    const auto on26 = OperatingSystemVersion::fixed(OperatingSystemVersion{26, 4, 0});
    const auto on27 = OperatingSystemVersion::fixed(OperatingSystemVersion{27, 0, 0});
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& row = rows[i];
        const TtsComputeUnitPreset preset = cases[i];
        EXPECT_EQ(preset.rawValue(), row.rawValue);
        EXPECT_EQ(preset.cliValue(), row.cliValue);
        EXPECT_EQ(preset.uniformUnits(), row.uniform) << row.rawValue;
        EXPECT_EQ(preset.mainStageUnits(), row.main) << row.rawValue;
        EXPECT_EQ(preset.noiseAndTailUnits(on26), row.tailOn26) << row.rawValue;
        EXPECT_EQ(preset.noiseAndTailUnits(on27), row.tailOn27) << row.rawValue;
        const auto fromRaw = TtsComputeUnitPreset::fromRawValue(row.rawValue);
        ASSERT_TRUE(fromRaw.has_value());
        EXPECT_EQ(TtsComputeUnitPreset::Case(*fromRaw), TtsComputeUnitPreset::Case(preset));
    }
    // Unlike the command line, raw values are compared by exact case and the hyphenated spelling
    // is not accepted, so the two parsers cannot stand in for each other.
    EXPECT_FALSE(TtsComputeUnitPreset::fromRawValue("allane").has_value());
    EXPECT_FALSE(TtsComputeUnitPreset::fromRawValue("all-ane").has_value());
}

TEST(TtsComputeUnitPresetTest, LinuxReportsNoVersionSoTheDefaultTailRunsOnTheCpu) {
    EXPECT_FALSE(OperatingSystemVersion::current().has_value());
    const TtsComputeUnitPreset preset = TtsComputeUnitPreset::defaultPreset;
    // With no version known, the default preset takes the same CPU tail as on version 27 and not
    // the GPU tail of 26. The call without an argument and the one with a fixed empty version must
    // agree.
    EXPECT_EQ(preset.noiseAndTailUnits(), MLComputeUnits::cpuOnly);
    EXPECT_EQ(preset.noiseAndTailUnits(OperatingSystemVersion::fixed(std::nullopt)), MLComputeUnits::cpuOnly);
}

TEST(TtsConstantsTest, RecommendedVoiceIsTheEnglishDefault) {
    EXPECT_EQ(aurivox::TtsConstants::recommendedVoice, "af_heart");
    // The voice is named in two constants, and this fails if one is changed without the other.
    EXPECT_EQ(aurivox::TtsConstants::recommendedVoice, aurivox::ZeziduDodConstants::defaultVoice);
    // The nine engines, a label only.
    EXPECT_NE(aurivox::TtsBackend::zeziduDod, aurivox::TtsBackend::chatterboxWisp);
}

class TtsCacheDirectoryTest : public ::testing::Test {
protected:
    TempDir temp;
};

TEST_F(TtsCacheDirectoryTest, CreatesTheRootAndItsMissingParentUnderTheCacheFolder) {
    // The variable names a folder that does not exist yet, so ensure has to create two levels. It
    // also keeps the test out of the user's own cache.
    ScopedEnv cache("XDG_CACHE_HOME", (temp / "cache").string());
    const auto root = TtsCacheDirectory::ensure();
    EXPECT_EQ(root, temp / "cache" / "aurivox");
    EXPECT_TRUE(std::filesystem::is_directory(root));
}

TEST_F(TtsCacheDirectoryTest, TheModelsRootIsCreatedBelowTheRoot) {
    ScopedEnv cache("XDG_CACHE_HOME", (temp / "cache").string());
    EXPECT_EQ(TtsCacheDirectory::ensureModels(), temp / "cache" / "aurivox" / "Models");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "cache" / "aurivox" / "Models"));
    // The second call finds the folder in place and must return the same path without an error.
    EXPECT_EQ(TtsCacheDirectory::ensureModels(), temp / "cache" / "aurivox" / "Models");
}

TEST_F(TtsCacheDirectoryTest, RootNamesThePathWithoutCreatingIt) {
    ScopedEnv cache("XDG_CACHE_HOME", (temp / "cache").string());
    EXPECT_EQ(TtsCacheDirectory::root(), temp / "cache" / "aurivox");
    // Not even the parent may appear, so asking for the path has no effect on the disk.
    EXPECT_FALSE(std::filesystem::exists(temp / "cache"));
}

TEST_F(TtsCacheDirectoryTest, FollowsHomeWhenNoCacheFolderIsSet) {
    // The environment is passed in and holds nothing but HOME, so a cache variable set in the
    // process cannot change the result, which falls back to ".cache" below the home folder.
    platform::foundation::FixedEnvironment env;
    env.set("HOME", temp.path().string());
    const auto root = TtsCacheDirectory::ensure(env);
    EXPECT_EQ(root, temp / ".cache" / "aurivox");
    EXPECT_TRUE(std::filesystem::is_directory(root));
}

TEST_F(TtsCacheDirectoryTest, LeavesAnExistingPathAsItIs) {
    ScopedEnv cache("XDG_CACHE_HOME", temp.path().string());
    std::filesystem::create_directories(temp / "aurivox" / "Models");
    // A folder's write time changes when an entry is added to it or removed, so an equal time
    // after the call shows that ensure made nothing inside.
    const auto before = std::filesystem::last_write_time(temp / "aurivox");
    EXPECT_EQ(TtsCacheDirectory::ensure(), temp / "aurivox");
    EXPECT_EQ(std::filesystem::last_write_time(temp / "aurivox"), before);
    EXPECT_TRUE(std::filesystem::is_directory(temp / "aurivox" / "Models"));

    // A plain file at the path is returned unchecked.
    ScopedEnv other("XDG_CACHE_HOME", (temp / "other").string());
    std::filesystem::create_directories(temp / "other");
    { std::ofstream(temp / "other" / "aurivox") << "x"; }
    // The returned path is therefore no proof that a folder is there: a caller meets the problem
    // only when it tries to use the path.
    EXPECT_EQ(TtsCacheDirectory::ensure(), temp / "other" / "aurivox");
    EXPECT_TRUE(std::filesystem::is_regular_file(temp / "other" / "aurivox"));
}

TEST_F(TtsCacheDirectoryTest, PassesTheFileSystemsErrorOn) {
    // The parent of the cache folder is about to become a plain file, so no folder can be created
    // below it. The error reaches the caller as the standard library's own type, not as a
    // TTSError.
    ScopedEnv cache("XDG_CACHE_HOME", (temp / "blocked" / "cache").string());
    { std::ofstream(temp / "blocked") << "a file where a folder should be"; }
    EXPECT_THROW(TtsCacheDirectory::ensure(), std::filesystem::filesystem_error);
}

}  // namespace
