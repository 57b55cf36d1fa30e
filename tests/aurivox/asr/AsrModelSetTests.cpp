/*
 * Checks the rules of AsrModels that can be tested without opening a model: constants per version,
 * file names, completeness of a folder, parsing of vocabularies, error texts and compute settings.
 * Larger groups are tables, in which a row struct carries input and expected result, a
 * parameterised fixture evaluates it and the instantiation lists the rows. Folder cases are built
 * from empty directories, which suffices because completeness depends on existence alone. One rule
 * links the folder tests: the directory handed in fixes just the parent, and the version's own
 * folder is looked up in that parent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;

namespace {

namespace fs = std::filesystem;
using Precision = ParakeetEncoderPrecision;

// Expected constants of one version. The blank id lies directly after the last piece, so 8192
// means pieces 0 to 8191. The versions marked v3Family are those whose joint is
// JointDecisionv3.mlmodelc in the file table below.
struct VersionRow {
    AsrModelVersion version;
    const char* repository;
    const char* folder;
    int blankId;
    int decoderLayers;
    int encoderHiddenSize;
    bool fused;
    bool v3Family;
};

class ModelVersionTable : public ::testing::TestWithParam<VersionRow> {};

TEST_P(ModelVersionTable, FixesTheVersionsConstants) {
    const auto& row = GetParam();
    EXPECT_EQ(repo(row.version).rawValue(), row.repository);
    EXPECT_EQ(repo(row.version).revision(), "main");
    EXPECT_EQ(folderName(row.version), row.folder);
    EXPECT_EQ(blankId(row.version), row.blankId);
    EXPECT_EQ(decoderLayers(row.version), row.decoderLayers);
    EXPECT_EQ(encoderHiddenSize(row.version), row.encoderHiddenSize);
    EXPECT_EQ(hasFusedEncoder(row.version), row.fused);
    EXPECT_EQ(isV3Family(row.version), row.v3Family);
    // Only the version is set and no model is loaded, so usesSplitFrontend has to follow from the
    // version and not from whether an encoder is present.
    AsrModels models;
    models.version = row.version;
    EXPECT_EQ(models.usesSplitFrontend(), !row.fused);
}

// The folder name cannot be had by cutting "-coreml" from the repository: tdtJa turns
// parakeet-0.6b-ja-coreml into parakeet-ja. tdtCtc110m is the row that stands apart, with one
// decoder layer, a hidden size of 512 and a fused encoder. tdtJa shares its layer count and hidden
// size with v3 but is not of that family.
INSTANTIATE_TEST_SUITE_P(
    Versions, ModelVersionTable,
    ::testing::Values(
        VersionRow{AsrModelVersion::v2, "Orvella/parakeet-tdt-0.6b-v2-coreml", "parakeet-tdt-0.6b-v2", 1024, 2, 1024,
                   false, false},
        VersionRow{AsrModelVersion::v3, "Orvella/parakeet-tdt-0.6b-v3-coreml", "parakeet-tdt-0.6b-v3", 8192, 2, 1024,
                   false, true},
        VersionRow{AsrModelVersion::brisle, "Orvella/parakeet-brisle-coreml", "parakeet-brisle", 8192, 2, 1024, false,
                   true},
        VersionRow{AsrModelVersion::vantor, "Orvella/parakeet-vantor-coreml", "parakeet-vantor", 8192, 2, 1024, false,
                   true},
        VersionRow{AsrModelVersion::tdtCtc110m, "Orvella/parakeet-tdt-ctc-110m-coreml", "parakeet-tdt-ctc-110m", 1024,
                   1, 512, true, false},
        VersionRow{AsrModelVersion::tdtJa, "Orvella/parakeet-0.6b-ja-coreml", "parakeet-ja", 3072, 2, 1024, false,
                   false}));

// The names and the required set are separate expectations, since a name can be given for a bundle
// that the version does not need.
struct FilesRow {
    AsrModelVersion version;
    Precision precision;
    const char* encoder;
    const char* decoder;
    const char* joint;
    const char* vocabulary;
    std::set<std::string> required;
};

class ModelFileTable : public ::testing::TestWithParam<FilesRow> {};

TEST_P(ModelFileTable, NamesTheBundlesAndTheRequiredSet) {
    const auto& row = GetParam();
    const auto names = AsrModels::getModelFileNames(row.version, row.precision);
    EXPECT_EQ(names.encoder, row.encoder);
    EXPECT_EQ(names.decoder, row.decoder);
    EXPECT_EQ(names.joint, row.joint);
    EXPECT_EQ(names.vocabulary, row.vocabulary);
    // Comparing sets makes order irrelevant and fails on a missing bundle as well as on a surplus
    // one. The vocabulary is not part of the required set, so completeness has to test it in
    // addition.
    EXPECT_EQ(AsrModels::getRequiredModels(row.version, row.precision), row.required);
}

// Shared by the file table and the completeness cases, so it must stay declared above both. It is
// the set with the plain encoder and does not fit v3 with int4 or int8V2.
const std::set<std::string> v3Family{"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc",
                                     "JointDecisionv3.mlmodelc"};

// The precision changes the encoder of v3: int8 gives Encoder, int8V2 gives Encoder_v2 and int4
// gives EncoderInt4. The v2, brisle and vantor rows ask for int4 and still expect
// Encoder.mlmodelc. The fused version is given an encoder name too, yet its required set has three
// bundles and no encoder.
INSTANTIATE_TEST_SUITE_P(
    Files, ModelFileTable,
    ::testing::Values(
        FilesRow{AsrModelVersion::v2, Precision::int4, "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc",
                 "parakeet_vocab.json",
                 {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc"}},
        FilesRow{AsrModelVersion::v3, Precision::int8, "Encoder.mlmodelc", "Decoder.mlmodelc",
                 "JointDecisionv3.mlmodelc", "parakeet_vocab.json", v3Family},
        FilesRow{AsrModelVersion::v3, Precision::int8V2, "Encoder_v2.mlmodelc", "Decoder.mlmodelc",
                 "JointDecisionv3.mlmodelc", "parakeet_vocab.json",
                 {"Preprocessor.mlmodelc", "Encoder_v2.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc"}},
        FilesRow{AsrModelVersion::v3, Precision::int4, "EncoderInt4.mlmodelc", "Decoder.mlmodelc",
                 "JointDecisionv3.mlmodelc", "parakeet_vocab.json",
                 {"Preprocessor.mlmodelc", "EncoderInt4.mlmodelc", "Decoder.mlmodelc", "JointDecisionv3.mlmodelc"}},
        FilesRow{AsrModelVersion::brisle, Precision::int4, "Encoder.mlmodelc", "Decoder.mlmodelc",
                 "JointDecisionv3.mlmodelc", "parakeet_vocab.json", v3Family},
        FilesRow{AsrModelVersion::vantor, Precision::int4, "Encoder.mlmodelc", "Decoder.mlmodelc",
                 "JointDecisionv3.mlmodelc", "parakeet_vocab.json", v3Family},
        FilesRow{AsrModelVersion::tdtCtc110m, Precision::int8, "Encoder.mlmodelc", "Decoder.mlmodelc",
                 "JointDecision.mlmodelc", "parakeet_vocab.json",
                 {"Preprocessor.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc"}},
        FilesRow{AsrModelVersion::tdtJa, Precision::int8, "Encoder.mlmodelc", "Decoderv2.mlmodelc",
                 "Jointerv2.mlmodelc", "vocab.json",
                 {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoderv2.mlmodelc", "Jointerv2.mlmodelc"}}));

// The variant without arguments stands for v2 with int8, not for v3, which is what a path without
// a version name is taken for.
TEST(AsrModels, RequiredModelNamesAreTheV2Set) {
    EXPECT_EQ(AsrModels::requiredModelNames(), AsrModels::getRequiredModels(AsrModelVersion::v2, Precision::int8));
}

// A temporary models root for tests of folders and vocabulary files. The root does not exist until
// a test creates something in it.
class ModelFolder : public ::testing::Test {
protected:
    // The files of a set, as empty folders and an empty vocabulary.
    void place(const fs::path& folder, const std::set<std::string>& bundles, const std::string& vocabulary) {
        for (const auto& bundle : bundles) fs::create_directories(folder / bundle);
        // Without bundles the loop above creates nothing, so the folder is made here as well. The
        // vocabulary is written into it next, unless its name is empty, which means a set without
        // one.
        fs::create_directories(folder);
        if (!vocabulary.empty()) FileIO::write(folder / vocabulary, "[]");
    }

    // Must be declared before root, whose initialiser uses it.
    mirelo::testing::TempDir temp;
    fs::path root = temp / "Models";
};

// One question put to modelsExist. Where the files are placed and which directory is asked for are
// separate fields, so a case can let them differ. The name becomes part of the test's name and so
// must be unique and made of letters and digits.
struct CompletenessCase {
    const char* name;
    AsrModelVersion version;
    Precision precision;
    const char* folder;  // where the files are placed, under the root
    std::set<std::string> bundles;
    const char* vocabulary;
    const char* asked;  // the directory handed in, under the root
    bool complete;
};

// Takes the parameter through WithParamInterface because ModelFolder already derives from Test.
// TestWithParam would bring in that base a second time.
class Completeness : public ModelFolder, public ::testing::WithParamInterface<CompletenessCase> {};

TEST_P(Completeness, TestsTheSetFolderBesideTheDirectory) {
    const auto& c = GetParam();
    place(root / c.folder, c.bundles, c.vocabulary);
    // For v3, asking for root/elsewhere tests root/parakeet-tdt-0.6b-v3. The directory asked for
    // need not exist.
    EXPECT_EQ(AsrModels::modelsExist(root / c.asked, c.version, c.precision), c.complete);
}

// The fused version's required bundles, without an encoder. The inference test below uses it too.
const std::set<std::string> fused{"Preprocessor.mlmodelc", "Decoder.mlmodelc", "JointDecision.mlmodelc"};

// SiblingFolder and NeverTheDirectoryItself are a pair: asked for "elsewhere", a set in the
// version's folder counts, while the same files in "elsewhere" itself do not. Int4NeedsItsEncoder
// places a set that is complete for int8 and fails for want of EncoderInt4.mlmodelc. For vantor
// the same bundles pass with int4, because its encoder does not depend on the precision.
INSTANTIATE_TEST_SUITE_P(
    Cases, Completeness,
    ::testing::Values(
        CompletenessCase{"CompleteV3", AsrModelVersion::v3, Precision::int8, "parakeet-tdt-0.6b-v3", v3Family,
                         "parakeet_vocab.json", "parakeet-tdt-0.6b-v3", true},
        CompletenessCase{"SiblingFolder", AsrModelVersion::v3, Precision::int8, "parakeet-tdt-0.6b-v3", v3Family,
                         "parakeet_vocab.json", "elsewhere", true},
        CompletenessCase{"NeverTheDirectoryItself", AsrModelVersion::v3, Precision::int8, "elsewhere", v3Family,
                         "parakeet_vocab.json", "elsewhere", false},
        CompletenessCase{"Int4NeedsItsEncoder", AsrModelVersion::v3, Precision::int4, "parakeet-tdt-0.6b-v3", v3Family,
                         "parakeet_vocab.json", "parakeet-tdt-0.6b-v3", false},
        CompletenessCase{"Int4WithItsEncoder", AsrModelVersion::v3, Precision::int4, "parakeet-tdt-0.6b-v3",
                         {"Preprocessor.mlmodelc", "EncoderInt4.mlmodelc", "Decoder.mlmodelc",
                          "JointDecisionv3.mlmodelc"},
                         "parakeet_vocab.json", "parakeet-tdt-0.6b-v3", true},
        CompletenessCase{"VantorIgnoresInt4", AsrModelVersion::vantor, Precision::int4, "parakeet-vantor", v3Family,
                         "parakeet_vocab.json", "parakeet-vantor", true},
        CompletenessCase{"FusedSet", AsrModelVersion::tdtCtc110m, Precision::int8, "parakeet-tdt-ctc-110m", fused,
                         "parakeet_vocab.json", "parakeet-tdt-ctc-110m", true},
        CompletenessCase{"NoVocabulary", AsrModelVersion::tdtCtc110m, Precision::int8, "parakeet-tdt-ctc-110m", fused,
                         "", "parakeet-tdt-ctc-110m", false},
        CompletenessCase{"JapaneseVocabulary", AsrModelVersion::tdtJa, Precision::int8, "parakeet-ja",
                         {"Preprocessor.mlmodelc", "Encoder.mlmodelc", "Decoderv2.mlmodelc", "Jointerv2.mlmodelc"},
                         "vocab.json", "parakeet-ja", true},
        CompletenessCase{"MissingFolder", AsrModelVersion::v2, Precision::int8, "unrelated", {}, "",
                         "parakeet-tdt-0.6b-v2", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls modelsExist without a version, so the path's text decides which set is looked for.
TEST_F(ModelFolder, TheVersionIsInferredFromThePath) {
    // The fused version is tried first: it wins over another version's name in the path.
    const fs::path old = temp / "parakeet-tdt-0.6b-v2-old";
    place(old / "parakeet-tdt-ctc-110m", fused, "parakeet_vocab.json");
    // The path contains the v2 name as well, in its parent, and is spelt in another case than the
    // folder on disk. It still resolves to parakeet-tdt-ctc-110m beside it, so the match ignores
    // case.
    EXPECT_TRUE(AsrModels::modelsExist(old / "Parakeet-TDT-CTC-110M"));
    // The fused name does not occur in this path, so v2 is inferred. Its folder was never placed,
    // and the fused set next to it does not count.
    EXPECT_FALSE(AsrModels::modelsExist(old / "parakeet-tdt-0.6b-v2"));
    // No version named: v3.
    place(root / "parakeet-tdt-0.6b-v3", v3Family, "parakeet_vocab.json");
    EXPECT_TRUE(AsrModels::modelsExist(root / "mine"));
}

TEST_F(ModelFolder, TheDefaultFolderLiesUnderTheModelsRoot) {
    // The variable is set in the process environment because defaultCacheDirectory takes just the
    // version. The guard must live until the call below has read it.
    const mirelo::testing::ScopedEnv data("XDG_DATA_HOME", temp.path().string());
    EXPECT_EQ(AsrModels::defaultCacheDirectory(AsrModelVersion::tdtJa), temp / "Aurivox" / "Models" / "parakeet-ja");
}

// A document with either the pieces it yields or the message it fails with. When an error is
// given, the expected map is not looked at.
struct VocabularyCase {
    const char* name;
    const char* document;
    std::map<int, std::string> expected;
    const char* error;  // empty: parses
};

class VocabularyFile : public ModelFolder, public ::testing::WithParamInterface<VocabularyCase> {};

TEST_P(VocabularyFile, ParsesArraysAndObjectsOfPieces) {
    const auto& c = GetParam();
    const fs::path file = temp / "parakeet_vocab.json";
    FileIO::write(file, c.document);
    if (std::string(c.error).empty()) {
        const auto vocabulary = AsrModels::parseVocabulary(file);
        // Copied into an ordered map, so that the comparison does not depend on the type or the
        // order of the parsed one.
        const std::map<int, std::string> sorted(vocabulary.begin(), vocabulary.end());
        EXPECT_EQ(sorted, c.expected);
    } else {
        const auto error = thrownBy<AsrModelsError>([&] { AsrModels::parseVocabulary(file); });
        EXPECT_EQ(error.errorCase(), AsrModelsError::Case::loadingFailed);
        EXPECT_EQ(error.message(), c.error);
    }
}

// Object keys must be whole integers, with a sign allowed: "+1" becomes 1 and "-2" stays -2, while
// "x", "1.5" and " 3" are skipped without an error. So is a number too large for an int. "+7" and
// "7" are the same id, and the later entry replaces the earlier. A value that is not a string
// fails the whole file as an unexpected format, while a document that is neither array nor object
// gives the same message as invalid JSON.
INSTANTIATE_TEST_SUITE_P(
    Documents, VocabularyFile,
    ::testing::Values(
        VocabularyCase{"ArrayOfTwo", R"(["<unk>", "\u2581a"])", {{0, "<unk>"}, {1, "\u2581a"}}, ""},
        VocabularyCase{"KeyRule", R"({"0": "a", "+1": "b", "x": "c", "": "d", "-2": "e", "1.5": "f", " 3": "g"})",
                       {{0, "a"}, {1, "b"}, {-2, "e"}}, ""},
        VocabularyCase{"LaterKeyWins", R"({"+7": "first", "7": "second"})", {{7, "second"}}, ""},
        VocabularyCase{"OutOfRangeKey", R"({"99999999999999999999": "a", "4": "b"})", {{4, "b"}}, ""},
        VocabularyCase{"EmptyArray", "[]", {}, ""},
        VocabularyCase{"EmptyObject", "{}", {}, ""},
        VocabularyCase{"NumberValue", R"({"0": 5})", {}, "Vocabulary file has unexpected format"},
        VocabularyCase{"NonStringElement", R"(["a", 2])", {}, "Vocabulary file has unexpected format"},
        VocabularyCase{"BareString", R"("hello")", {}, "Vocabulary parsing failed"},
        VocabularyCase{"InvalidJson", "{not json", {}, "Vocabulary parsing failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file is a case of its own, apart from the loadingFailed of an unreadable document. The
// message holds the bare file name and the location the full path, and what() joins the two.
TEST_F(ModelFolder, AMissingVocabularyIsModelNotFound) {
    const fs::path file = temp / "sets" / "vocab.json";
    const auto error = thrownBy<AsrModelsError>([&] { AsrModels::parseVocabulary(file); });
    EXPECT_EQ(error.errorCase(), AsrModelsError::Case::modelNotFound);
    EXPECT_EQ(error.message(), "vocab.json");
    EXPECT_EQ(error.location(), file);
    EXPECT_EQ(std::string(error.what()), "ASR model 'vocab.json' not found at: " + file.string());
}

TEST_F(ModelFolder, TheVocabularyIsReadFromTheSetFolder) {
    fs::create_directories(root / "parakeet-ja");
    FileIO::write(root / "parakeet-ja" / "vocab.json", R"(["a", "b", "c"])");
    // The directory "other" does not exist. As with completeness, just its parent matters, and the
    // three pieces come from parakeet-ja in it.
    EXPECT_EQ(AsrModels::loadVocabulary(root / "other", AsrModelVersion::tdtJa).size(), 3u);
}

// what() returns a character pointer, so these lines compare as C strings, where plain equality
// would compare addresses. errorDescription gives the same wording for modelNotFound as what()
// does in the missing vocabulary test.
TEST(AsrModelsError, DescribesEachCase) {
    EXPECT_STREQ(AsrModelsError::downloadFailed("no network").what(), "Failed to download ASR models: no network");
    EXPECT_STREQ(AsrModelsError::loadingFailed("bad").what(), "Failed to load ASR models: bad");
    EXPECT_STREQ(AsrModelsError::modelCompilationFailed("odd").what(),
                 "Failed to compile ASR models: odd. Try deleting the models and re-downloading.");
    EXPECT_EQ(AsrModelsError::modelNotFound("Encoder.mlmodelc", "/m/Encoder.mlmodelc").errorDescription(),
              "ASR model 'Encoder.mlmodelc' not found at: /m/Encoder.mlmodelc");
}

// The environment is passed in, so the outcome does not depend on the machine that runs the test.
// With CI present the models are confined to the CPU, and without it they get cpuAndNeuralEngine.
// The first argument goes straight into the low-precision flag in both cases.
TEST(AsrModelsConfiguration, FollowsTheCIVariable) {
    const auto ci = AsrModels::optimizedConfiguration(false, platform::foundation::FixedEnvironment{{"CI", ""}});
    EXPECT_EQ(ci.computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_FALSE(ci.allowLowPrecisionAccumulationOnGPU);
    const auto local = AsrModels::optimizedConfiguration(true, platform::foundation::FixedEnvironment{});
    EXPECT_EQ(local.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(local.allowLowPrecisionAccumulationOnGPU);
    const auto standard = AsrModels::defaultConfiguration();
    EXPECT_EQ(standard.computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(standard.allowLowPrecisionAccumulationOnGPU);
    EXPECT_TRUE(AsrModels::optimizedPredictionOptions().outputBackings.empty());
    EXPECT_EQ(AsrModels::computeUnitsName(MLComputeUnits::cpuAndGPU), "cpuAndGPU");
    // A number without a name is printed and not rejected, which the loading test relies on when
    // it passes 9.
    EXPECT_EQ(AsrModels::computeUnitsName(static_cast<MLComputeUnits>(7)), "unknown(7)");
}

}  // namespace
