/*
 * Follows a choice among text options from input checking to the loaded model. The input turns
 * context and options into fixed-size token arrays, the manager runs the model on them, and the
 * output checks the 32 raw slots and normalises those of the real options; each stage is tested
 * alone before the manager tests join them. The file tests cover what comes before a model exists:
 * copying packages that contain links, refusing unsuitable locations, and fetching into a cache.
 * They point TMPDIR at a folder of their own, so a leftover copy is noticed by counting its
 * entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stop_token>

#include "../asr/OfflineTestSupport.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsError.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsInput.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsManager.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsOutput.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsPackage.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Url.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::offlineModels;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;
using platform::foundation::Url;

namespace {

namespace fs = std::filesystem;

// The same chooser in two forms: the bundle loads directly, while the package has to be compiled
// first and so exercises the temporary folder.
const fs::path chooserBundle = offlineModels("selvix-s1-forms/selvix_s1_forms_fp16_options32.mlmodelc");
const fs::path chooserPackage = offlineModels("selvix-variants/selvix_s1_forms_fp16_options32.mlpackage");

template <typename Work>
std::string errorText(Work&& work) {
    // The message is copied into the returned string before the temporary error that owns it is
    // destroyed.
    return thrownBy<SelvixS1FormsError>(std::forward<Work>(work)).what();
}

std::vector<std::string> options(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back("option " + std::to_string(i));
    return texts;
}

TEST(SelvixS1FormsInputTest, ContextAndOptionsAreCheckedInOrder) {
    // One option is too few as well, so getting emptyContext shows that the context is checked
    // before the count.
    const auto empty = thrownBy<SelvixS1FormsError>([] { SelvixS1FormsInput("", options(1)); });
    EXPECT_EQ(empty, SelvixS1FormsError::emptyContext());
    EXPECT_STREQ(empty.what(), "SELVIX-S1-FORMS requires a nonempty context.");
    // The context is a single space, which counts as nonempty; the counts are those next to the
    // allowed range of 2 to 32, and zero.
    for (const int count : {0, 1, 33}) {
        EXPECT_EQ(thrownBy<SelvixS1FormsError>([&] { SelvixS1FormsInput(" ", options(count)); }),
                  SelvixS1FormsError::invalidOptionCount(count));
    }
    EXPECT_EQ(errorText([] { SelvixS1FormsInput("c", options(33)); }),
              "SELVIX-S1-FORMS requires 2\u201332 options; received 33.");
    EXPECT_NO_THROW(SelvixS1FormsInput(" ", options(2)));
    EXPECT_NO_THROW(SelvixS1FormsInput(" ", options(32)));
    // Option indices count from zero, and the first empty option is the one reported, even when
    // several are empty.
    EXPECT_EQ(thrownBy<SelvixS1FormsError>([] { SelvixS1FormsInput("c", {"a", "", "b"}); }),
              SelvixS1FormsError::emptyOption(1));
    EXPECT_EQ(errorText([] { SelvixS1FormsInput("c", {"a", "", ""}); }), "SELVIX-S1-FORMS option 1 is empty.");
}

TEST(SelvixS1FormsInputTest, BytesBecomeTokensAndLongTextsAreCut) {
    // 224 bytes is the longest context that fits. One byte more sets the flag but yields the same
    // ids, because only the tail is dropped.
    for (const std::size_t length : {224u, 225u}) {
        const SelvixS1FormsInput input(std::string(length, 'a'), {std::string(96, 'b'), std::string(97, 'c'), "d"});
        EXPECT_EQ(input.contextWasTruncated, length == 225u);
        // A token is the byte value plus one, so 'a' (97) becomes 98 and 0 stays free for padding.
        EXPECT_EQ(input.contextIds, std::vector<std::int32_t>(224, 'a' + 1));
        // 96 bytes just fit an option and 97 do not, so only index 1 is listed.
        EXPECT_EQ(input.truncatedOptionIndices, std::vector<int>{1});
        // The options lie in one flat array of 32 rows of 96 tokens. Token t of option i is at i *
        // 96 + t, so the last token of option 1 is at 191 and option 2 starts at 192.
        ASSERT_EQ(input.optionIds.size(), 32u * 96);
        EXPECT_EQ(input.optionIds[95], 'b' + 1);
        EXPECT_EQ(input.optionIds[96 + 95], 'c' + 1);
        EXPECT_EQ(input.optionIds[2 * 96], 'd' + 1);
        EXPECT_EQ(input.optionIds[2 * 96 + 1], 0);
        // The mask has one entry per row, which tells the model that rows 3 to 31 are padding
        // rather than options.
        EXPECT_EQ(input.optionMask, (std::vector<std::int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    // The two UTF-8 bytes 0xC3 and 0xA9 are 195 and 169, giving 196 and 170; lengths are counted
    // in bytes, not characters.
    const SelvixS1FormsInput accent("\xc3\xa9", {"\xc3\xa9", "x"});
    EXPECT_EQ(std::vector<std::int32_t>(accent.contextIds.begin(), accent.contextIds.begin() + 3),
              (std::vector<std::int32_t>{196, 170, 0}));
    EXPECT_EQ(std::vector<std::int32_t>(accent.optionIds.begin(), accent.optionIds.begin() + 3),
              (std::vector<std::int32_t>{196, 170, 0}));
    EXPECT_FALSE(accent.contextWasTruncated);
    // A cut may fall inside a character.
    const SelvixS1FormsInput split("c", {std::string(95, 'a') + "\xc3\xa9", "x"});
    EXPECT_EQ(split.optionIds[95], 196);
    EXPECT_EQ(split.truncatedOptionIndices, std::vector<int>{0});
}

TEST(SelvixS1FormsOutputTest, OutputsAreCheckedInOrderAndNormalisedInDouble) {
    std::vector<float> logits(32, 0.0f);
    std::vector<float> probabilities(32, 0.0f);
    // Only the first two slots are options here. The other 30 logits of zero must not enter the
    // normalisation, or the result would fall below 0.5 each.
    logits[0] = logits[1] = 1.0f;
    probabilities[0] = probabilities[1] = 0.5f;
    const SelvixS1FormsOutput even(logits, probabilities, 2);
    EXPECT_EQ(even.probabilities, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(even.selectedIndex, 0);
    EXPECT_EQ(even.logits, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(even.rawProbabilities, (std::vector<float>{0.5f, 0.5f}));

    // The raw probability of slot 2 is still 0, so selecting it shows that the choice follows the
    // logits. With logits 1, 1 and 3 its share is 1 / (1 + 2 * exp(-2)), about 0.787.
    logits[2] = 3.0f;
    const SelvixS1FormsOutput three(logits, probabilities, 3);
    EXPECT_EQ(three.selectedIndex, 2);
    const double e = std::exp(-2.0);
    EXPECT_FLOAT_EQ(three.probabilities[2], static_cast<float>(1.0 / (1.0 + 2 * e)));

    const auto failure = [](std::vector<float> l, std::vector<float> p, int n) {
        return errorText([&] { SelvixS1FormsOutput(l, p, n); });
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto padded = probabilities;
    // Slot 5 is padding for three options but a real option for six, so the same arrays fail in
    // one call and pass in the other.
    padded[5] = 0.001f;
    EXPECT_EQ(failure(logits, padded, 3), "Invalid SELVIX-S1-FORMS output: Padded options received probability mass");
    EXPECT_NO_THROW(SelvixS1FormsOutput(logits, padded, 6));  // index 5 is an option there

    // Several inputs break more than one rule, and the expected reason fixes the order: sizes and
    // count, then finite values, then the range of the probabilities, then mass on padding. The
    // infinity in slot 7 is out of range and on padding too, yet it is reported as nonfinite. The
    // NaN in slot 31 shows that padded logits are checked as well.
    auto badLogit = logits;
    badLogit[31] = nan;
    auto tooLarge = probabilities;
    tooLarge[0] = 1.5f;
    auto infinite = probabilities;
    infinite[7] = std::numeric_limits<float>::infinity();
    const std::vector<std::tuple<std::vector<float>, std::vector<float>, int, std::string>> cases{
        {badLogit, tooLarge, 1, "Unexpected output size"},
        {std::vector<float>(31, 0.0f), probabilities, 2, "Unexpected output size"},
        {logits, probabilities, 33, "Unexpected output size"},
        {badLogit, tooLarge, 2, "Model outputs contain a nonfinite value"},
        {logits, infinite, 2, "Model outputs contain a nonfinite value"},
        {logits, tooLarge, 2, "Probabilities must be between zero and one"},
        {logits, padded, 2, "Padded options received probability mass"},
    };
    for (const auto& [l, p, n, reason] : cases)
        EXPECT_EQ(failure(l, p, n), "Invalid SELVIX-S1-FORMS output: " + reason) << reason;
}

std::unique_ptr<SelvixS1FormsManager> chooser() {
    return std::make_unique<SelvixS1FormsManager>(platform::coreml::MLModel::load(chooserBundle));
}

TEST(SelvixS1FormsManagerTest, ScoresOptionsWithTheModel) {
    const auto manager = chooser();
    // Logits are byte-token sums / 1536: "ab" 197, "zz" 246, "é" 366.
    const auto result = manager->score(std::string(225, 'q'), {"ab", "zz", "\xc3\xa9", std::string(97, '\x01')});
    EXPECT_EQ(result.selectedIndex, 2);
    EXPECT_EQ(result.selectedOption, "\xc3\xa9");
    ASSERT_EQ(result.logits.size(), 4u);
    // The sums come from byte plus one: "ab" is 98 + 99 = 197 and the two-byte character 196 + 170
    // = 366, the largest of the four, so index 2 wins.
    EXPECT_NEAR(result.logits[0], 197.0 / 1536, 1e-6);
    EXPECT_NEAR(result.logits[2], 366.0 / 1536, 1e-6);
    // Byte 1 becomes token 2, and 96 of them remain after the cut: 192 / 1536 = 0.125. Without the
    // cut the sum would be 194.
    EXPECT_NEAR(result.logits[3], 96.0 * 2 / 1536, 1e-6);  // cut to 96 bytes
    ASSERT_EQ(result.probabilities.size(), 4u);
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        sum += result.probabilities[i];
        // The model's own probabilities and those recomputed from the logits should agree up to
        // rounding.
        EXPECT_NEAR(result.rawProbabilities[i], result.probabilities[i], 1e-5);
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_TRUE(result.contextWasTruncated);
    EXPECT_EQ(result.truncatedOptionIndices, std::vector<int>{3});

    // Equal logits split evenly and the first wins.
    const auto even = manager->score("c", {"ab", "ba"});
    // "ab" and "ba" hold the same bytes and so reach the same sum of 197.
    EXPECT_EQ(even.selectedIndex, 0);
    EXPECT_EQ(even.probabilities, (std::vector<float>{0.5f, 0.5f}));

    EXPECT_EQ(thrownBy<SelvixS1FormsError>([&] { manager->score("", {"a"}); }), SelvixS1FormsError::emptyContext());
    std::stop_source stop;
    // Stopped before the call, so score has to notice a token that is already cancelled and may
    // not return a result.
    stop.request_stop();
    EXPECT_THROW(manager->score("c", {"a", "b"}, stop.get_token()), platform::foundation::CancellationError);
}

TEST(SelvixS1FormsManagerTest, ModelsOfAnotherInterfaceAreRefused) {
    // Both bundles load as models; it is the manager's constructor that compares names, shapes and
    // types and names the first mismatch.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"selvix-variants/extra_input.mlmodelc", "Unexpected input names"},
        {"selvix-variants/float_mask.mlmodelc", "Unexpected shape or type for option_mask"},
    };
    for (const auto& [bundle, reason] : cases) {
        const auto model = platform::coreml::MLModel::load(offlineModels(bundle));
        EXPECT_EQ(thrownBy<SelvixS1FormsError>([&] { SelvixS1FormsManager{model}; }),
                  SelvixS1FormsError::invalidModel(reason));
    }
}

class SelvixS1FormsFiles : public ::testing::Test {
protected:
    // Packages compiled while loading, and copies of linked packages, go below this folder.
    size_t leftInTemporary() const {
        // Counts direct entries only, so one leftover folder counts as one whatever it holds.
        return static_cast<size_t>(std::distance(fs::directory_iterator(scratch), fs::directory_iterator()));
    }
    // A copy of the generated package whose network and a folder are reached by links.
    fs::path linkedPackage() {
        const fs::path package = temp / "linked.mlpackage";
        fs::create_directories(package / "real");
        fs::copy_file(chooserPackage / "model.onnx", package / "real" / "model.onnx");
        fs::copy_file(chooserPackage / "metadata.json", package / "metadata.json");
        // The target is relative to the folder holding the link, so it stays inside the package
        // wherever the package lies.
        fs::create_symlink("real/model.onnx", package / "model.onnx");
        fs::create_directory_symlink("real", package / "weights");
        return package;
    }

    // Members are initialised in this order and depend on it: scratch is created inside temp, and
    // TMPDIR then takes the path of scratch.
    mirelo::testing::TempDir temp;
    fs::path scratch = [this] {
        fs::create_directories(temp / "tmp");
        return temp / "tmp";
    }();
    mirelo::testing::ScopedEnv tmpdir{"TMPDIR", scratch.string()};
};

TEST_F(SelvixS1FormsFiles, LinkedFilesArriveAsPlainFilesInAPrivateFolder) {
    const fs::path package = linkedPackage();
    const auto prepared = SelvixS1FormsPackage::prepare(package);
    // A temporary directory is present only when a copy was made; whoever called prepare then has
    // to call cleanup to remove it.
    ASSERT_TRUE(prepared.temporaryDirectory);
    EXPECT_EQ(prepared.temporaryDirectory->parent_path(), scratch);
    EXPECT_EQ(prepared.url, *prepared.temporaryDirectory / "linked.mlpackage");
    struct stat info {};
    ASSERT_EQ(::stat(prepared.temporaryDirectory->c_str(), &info), 0);
    // Only the owner may enter the folder or list it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Checks the linked file, the linked folder, a file reached through that folder, and plain
    // entries, since the copy must hold no link at any of these places.
    for (const char* name : {"model.onnx", "weights", "weights/model.onnx", "real/model.onnx", "metadata.json"})
        EXPECT_FALSE(fs::is_symlink(prepared.url / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(prepared.url / "model.onnx"));
    EXPECT_TRUE(fs::is_directory(prepared.url / "weights"));
    EXPECT_EQ(FileIO::read(prepared.url / "weights" / "model.onnx"), FileIO::read(chooserPackage / "model.onnx"));
    prepared.cleanup();
    EXPECT_EQ(leftInTemporary(), 0u);

    // A package without links is compiled where it lies.
    const auto plain = SelvixS1FormsPackage::prepare(chooserPackage);
    EXPECT_EQ(plain.url, fs::canonical(chooserPackage));
    EXPECT_FALSE(plain.temporaryDirectory);

    // Loading compiles the copy and leaves nothing behind.
    const auto manager = SelvixS1FormsManager::load(Url::fileURL(package, true), MLComputeUnits::cpuOnly);
    EXPECT_EQ(manager->model().configuration().computeUnits, MLComputeUnits::cpuOnly);
    // 'b' is token 99 and 'a' is 98, so the second option has the larger sum.
    EXPECT_EQ(manager->score("c", {"a", "b"}).selectedIndex, 1);
    EXPECT_EQ(leftInTemporary(), 0u);
}

TEST_F(SelvixS1FormsFiles, CyclesAndLinksOutOfThePackageFailWithoutLeavingACopy) {
    const fs::path cyclic = linkedPackage();
    // The link leads from real back to the package root, so following it would go root, real,
    // loop, root without end. Its target is still inside the package, which is why the cycle is
    // reported and not an outside link.
    fs::create_directory_symlink("..", cyclic / "real" / "loop");
    EXPECT_EQ(errorText([&] { SelvixS1FormsManager::load(Url::fileURL(cyclic, true), MLComputeUnits::all); }),
              "Invalid SELVIX-S1-FORMS model: Package contains a symbolic-link cycle");
    // The failure happens in load, where the caller has no prepared package to clean up, so load
    // itself must leave nothing.
    EXPECT_EQ(leftInTemporary(), 0u);

    const fs::path outside = temp / "outside";
    fs::create_directories(outside);
    FileIO::write(outside / "secret.txt", "not part of the package");
    const fs::path leaking = temp / "leaking.mlpackage";
    fs::copy(chooserPackage, leaking, fs::copy_options::recursive);
    fs::create_symlink(outside / "secret.txt", leaking / "notes.txt");
    EXPECT_EQ(errorText([&] { SelvixS1FormsPackage::prepare(leaking); }),
              "Invalid SELVIX-S1-FORMS model: Package contains a symbolic link outside the package");
    EXPECT_EQ(leftInTemporary(), 0u);

    // A link to a folder outside is refused the same way.
    fs::remove(leaking / "notes.txt");
    fs::create_directory_symlink(outside, leaking / "notes");
    EXPECT_EQ(errorText([&] { SelvixS1FormsPackage::prepare(leaking); }),
              "Invalid SELVIX-S1-FORMS model: Package contains a symbolic link outside the package");
    EXPECT_EQ(leftInTemporary(), 0u);
}

// The search for links passes over a folder it cannot open (searched by another user when the
// test runs as root, which opens everything) and takes the package where it lies.
TEST_F(SelvixS1FormsFiles, AFolderThatCannotBeOpenedIsPassedOverInTheSearchForLinks) {
    const fs::path package = temp / "closed.mlpackage";
    fs::copy(chooserPackage, package, fs::copy_options::recursive);
    fs::create_directories(package / "closed" / "inner");
    FileIO::write(package / "closed" / "inner" / "notes.txt", "hidden");
    // Others get execute without read on the temporary folder, so the child can still reach the
    // package by its path after changing user.
    fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(package / "closed", fs::perms::none);
    const fs::path expected = fs::canonical(package);
    // The user is changed in a child process because a process that gives up root this way cannot
    // take it back, and the parent still needs its rights for the remaining steps.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused. Under an
        // ordinary user neither call is made, as the closed folder already keeps that user out.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        // Each path out of the child uses _exit, which skips destructors and exit handlers;
        // otherwise the child would run the fixture's teardown and the rest of the test program a
        // second time.
        try {
            const auto prepared = SelvixS1FormsPackage::prepare(package);
            ::_exit(prepared.url == expected && !prepared.temporaryDirectory ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Reopened before the assertions, because a failing ASSERT returns at once and would leave a
    // folder that cannot be emptied.
    fs::permissions(package / "closed", fs::perms::owner_all);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: copied or moved, 2: no other user, 3: the search failed";
    EXPECT_EQ(leftInTemporary(), 0u);
}

TEST_F(SelvixS1FormsFiles, OnlyLocalPackagesAndBundlesLoad) {
    const auto remote = Url::parse("https://example.com/model.mlmodelc");
    ASSERT_TRUE(remote);
    EXPECT_EQ(errorText([&] { SelvixS1FormsManager::load(*remote, MLComputeUnits::all); }),
              "Invalid SELVIX-S1-FORMS model: A local file URL is required");
    // The content is a valid bundle, so the refusal comes from the upper-case extension alone. The
    // other path names no existing file and still gets the message about the extension.
    const fs::path upper = temp / "model.MLMODELC";
    fs::copy(chooserBundle, upper, fs::copy_options::recursive);
    for (const fs::path& path : {upper, temp / "model.onnx"}) {
        EXPECT_EQ(errorText([&] { SelvixS1FormsManager::load(Url::fileURL(path), MLComputeUnits::all); }),
                  "Invalid SELVIX-S1-FORMS model: Expected a .mlpackage or .mlmodelc URL")
            << path;
    }
    EXPECT_NO_THROW(SelvixS1FormsManager::load(Url::fileURL(chooserBundle, true), MLComputeUnits::all));
    EXPECT_NO_THROW(SelvixS1FormsManager::load(Url::fileURL(chooserPackage, true), MLComputeUnits::all));
    EXPECT_EQ(leftInTemporary(), 0u);
}

class SelvixS1FormsCache : public aurivox::testing::RepositoryHubTest {};

TEST_F(SelvixS1FormsCache, TheModelIsFetchedIntoTheCacheAndLoadedFromIt) {
    // Publishes the compiled bundle under its own name, so loading from the cache needs no package
    // compilation.
    files.putFolder("Orvella/selvix-s1-forms-coreml", "main", "selvix_s1_forms_fp16_options32.mlmodelc", chooserBundle);
    const auto manager = SelvixS1FormsManager::load(models, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(fs::exists(models / "selvix-s1-forms" / "selvix_s1_forms_fp16_options32.mlmodelc" / "model.onnx"));
    EXPECT_EQ(manager->score("c", {"a", "b"}).selectedOption, "b");

    // The default folder is the models folder of the user's data folder.
    const int requests = files.requests();
    SelvixS1FormsManager::load(std::nullopt, MLComputeUnits::all);
    EXPECT_GT(files.requests(), requests);
    EXPECT_TRUE(fs::exists(temp / "data" / "Aurivox" / "Models" / "selvix-s1-forms"));
}

}  // namespace
