/*
 * Checks the built-in chat model where MLX has no backend: the model reports itself unavailable, a
 * chat fails with one specific error, and a code fence around an answer is stripped. The last test
 * runs the shader library search over real files in a temporary folder, adding valid candidates
 * from the lowest priority to the highest so that each new one must displace the previous answer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unordered_set>

#include "engine/stages/MLXChatModel.h"
#include "engine/stages/MLXUnavailable.h"
#include "engine/stages/detail/ShaderLibrarySearch.h"
#include "support/TempDir.h"

using namespace mirelo;
using mirelo::testing::TempDir;

namespace {

// Parent folders come first because an ofstream does not create them; it would fail without an
// exception and no file would appear.
void touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "metal";
}

TEST(MLXChatModel, UnavailableOnLinuxWithTheShaderMessage) {
    EXPECT_FALSE(MLXChatModel::isAvailable());
    const MLXChatModel model;
    EXPECT_EQ(model.modelID(), "mlx-community/Llama-3.2-3B-Instruct-4bit");
    EXPECT_EQ(MLXChatModel("org/other").modelID(), "org/other");
    try {
        model.chat("Be brief.", "Hello", true);
        ADD_FAILURE() << "answered";
    } catch (const MLXUnavailable& error) {
        EXPECT_EQ(error, MLXUnavailable::noMetalLibrary());
        EXPECT_EQ(error.errorCase(), MLXUnavailable::Case::noMetalLibrary);
        EXPECT_STREQ(error.what(),
                     "MLX has no Linux backend, so the built-in model cannot run on this computer (summaries "
                     "come from a local model server or the built-in summarizer)");
    }
    // Equal errors must also hash alike, otherwise the set would hold 2 elements instead of 1.
    const std::unordered_set<MLXUnavailable> seen = {MLXUnavailable::noMetalLibrary(), MLXUnavailable::noMetalLibrary()};
    EXPECT_EQ(seen.size(), 1u);
}

TEST(MLXChatModel, UnwrapsACodeFenceLikeTheOnDeviceModel) {
    EXPECT_EQ(MLXChatModel::unwrapCodeFence("```json\n{\"destination\":\"Work\"}\n```"), R"({"destination":"Work"})");
    EXPECT_EQ(MLXChatModel::unwrapCodeFence("plain"), "plain");
}

TEST(MLXChatModel, ShaderLibrarySearch) {
    TempDir dir;
    const auto executableFolder = dir / "bin";
    const auto rootA = dir / "a";
    const auto rootB = dir / "b";
    std::filesystem::create_directories(executableFolder);
    const auto search = [&] {
        return detail::findShaderLibrary(executableFolder, {rootA, rootB}, "mlx.bundle", "default.metallib");
    };
    EXPECT_EQ(search(), std::nullopt);

    // Only the second root has the file here, so a hit shows that the search goes on past a root
    // without one.
    touch(rootB / "mlx.bundle" / "default.metallib");
    EXPECT_EQ(search(), rootB / "mlx.bundle" / "default.metallib");
    touch(rootA / "default.metallib");  // not inside the bundle: not looked at
    EXPECT_EQ(search(), rootB / "mlx.bundle" / "default.metallib");
    touch(rootA / "mlx.bundle" / "default.metallib");
    EXPECT_EQ(search(), rootA / "mlx.bundle" / "default.metallib");  // roots in order
    touch(executableFolder / "default.metallib");
    EXPECT_EQ(search(), executableFolder / "default.metallib");  // beside the executable first

    std::filesystem::create_directories(dir / "c" / "default.metallib");  // a folder is not the file
    EXPECT_EQ(detail::findShaderLibrary(dir / "c", {}, "mlx.bundle", "default.metallib"), std::nullopt);
    // With neither an executable folder nor roots there is nothing to look in, which gives an
    // empty result and not an error.
    EXPECT_EQ(detail::findShaderLibrary(std::nullopt, {}, "mlx.bundle", "default.metallib"), std::nullopt);
}

}  // namespace
