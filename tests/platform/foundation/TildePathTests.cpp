#include <gtest/gtest.h>

#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/TildePath.h"
#include "platform/foundation/UserDatabase.h"

using namespace platform::foundation;

namespace {

TEST(TildePath, ExpandsTheProcessHomeAndNamedUsers) {
    const FixedEnvironment env({{"HOME", "/home/ada"}});
    EXPECT_EQ(TildePath::expand("~", env), "/home/ada");
    EXPECT_EQ(TildePath::expand("~/notes/a.md", env), "/home/ada/notes/a.md");
    EXPECT_EQ(TildePath::expand("/abs/~/x", env), "/abs/~/x");
    EXPECT_EQ(TildePath::expand("rel/x", env), "rel/x");
    EXPECT_EQ(TildePath::expand("", env), "");
    EXPECT_EQ(TildePath::expand("~no-such-user-mirelo/x", env), "~no-such-user-mirelo/x");

    // root is in every user database.
    const auto rootHome = UserDatabase::home("root");
    ASSERT_TRUE(rootHome);
    EXPECT_EQ(TildePath::expand("~root", env), rootHome->string());
    EXPECT_EQ(TildePath::expand("~root/x", env), (*rootHome / "x").string());
}

TEST(UserDatabase, IgnoresHome) {
    EXPECT_TRUE(UserDatabase::home());
    EXPECT_FALSE(UserDatabase::home("no-such-user-mirelo"));
    EXPECT_FALSE(UserDatabase::home(""));
}

}  // namespace
