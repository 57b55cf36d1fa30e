/*
 * Asks the running test binary for its own path and expects a regular file of the known name,
 * whose parent folder is the bundle.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"

using platform::foundation::Bundle;

namespace {

TEST(Bundle, TheExecutableAndItsFolder) {
    const auto executable = Bundle::executablePath();
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->filename(), "platform_foundation_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(*executable));
    EXPECT_EQ(Bundle::mainBundlePath(), executable->parent_path());
}

}  // namespace
