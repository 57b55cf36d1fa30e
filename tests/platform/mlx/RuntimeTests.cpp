#include <gtest/gtest.h>

#include "platform/mlx/ChatSession.h"
#include "platform/mlx/MLXError.h"
#include "platform/mlx/ModelFactory.h"
#include "platform/mlx/Runtime.h"

using namespace platform::mlx;

namespace {

TEST(MLXRuntime, LinuxHasNoBackend) {
    EXPECT_FALSE(Runtime::hasBackend());
    EXPECT_TRUE(Runtime::loadedBundleResourceFolders().empty());
}

TEST(MLXRuntime, LoadingAndGeneratingSayWhyTheyCannot) {
    try {
        ModelFactory::loadContainer({"mlx-community/Llama-3.2-3B-Instruct-4bit"});
        ADD_FAILURE() << "loaded";
    } catch (const MLXError& error) {
        EXPECT_NE(std::string(error.what()).find("no Linux backend"), std::string::npos) << error.what();
    }
    GenerateParameters parameters;
    parameters.maxTokens = 32;
    const ChatSession session(std::make_shared<ModelContainer>(ModelConfiguration{"x"}), "Be brief.", parameters);
    EXPECT_EQ(session.parameters().maxTokens, 32);
    EXPECT_THROW(session.respond("Hello"), MLXError);
}

}  // namespace
