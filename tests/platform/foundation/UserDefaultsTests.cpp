#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempDir.h"

using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;
using platform::foundation::Json;
using platform::foundation::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    mirelo::testing::TempDir dir;
    std::filesystem::path file = UserDefaults::defaultLocation(FixedEnvironment{{"XDG_CONFIG_HOME", dir.path().string()}});
};

TEST_F(UserDefaultsTest, LivesInTheConfigurationFolder) {
    EXPECT_EQ(file, dir / "Mirelo" / "defaults.json");
    EXPECT_EQ(UserDefaults::defaultLocation(FixedEnvironment{{"HOME", "/home/ada"}}),
              "/home/ada/.config/Mirelo/defaults.json");
}

TEST_F(UserDefaultsTest, StoresTypedValuesAndDataAsBase64) {
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.data("blob"));
    EXPECT_FALSE(defaults.boolean("flag"));
    const std::string bytes("\x00\xff[1]\n", 6);
    defaults.setData("blob", bytes);
    defaults.setBoolean("flag", true);
    defaults.setString("name", "Ada");
    defaults.setStringArray("keys", {"a@1", "b@2"});
    EXPECT_EQ(defaults.data("blob"), bytes);
    EXPECT_TRUE(defaults.boolean("flag"));
    EXPECT_EQ(defaults.string("name"), "Ada");
    EXPECT_EQ(defaults.stringArray("keys"), (std::vector<std::string>{"a@1", "b@2"}));
    EXPECT_FALSE(defaults.stringArray("name")) << "another type reads as none";
    EXPECT_EQ(Json::parse(FileIO::read(file)),
              Json::parse(R"({"blob": "AP9bMV0K", "flag": true, "keys": ["a@1", "b@2"], "name": "Ada"})"));

    // Read on every access: another instance sees the change at once.
    UserDefaults(file).remove("flag");
    EXPECT_FALSE(defaults.boolean("flag"));
    EXPECT_EQ(defaults.string("name"), "Ada");
}

TEST_F(UserDefaultsTest, Base64RoundTripsEveryLength) {
    UserDefaults defaults(file);
    std::string bytes;
    for (int n = 0; n < 8; ++n) {
        defaults.setData("blob", bytes);
        EXPECT_EQ(defaults.data("blob"), bytes) << n;
        bytes.push_back(static_cast<char>(0xF0 + n));
    }
    for (const char* text : {"abc", "ab=c", "a===", "!!!!"}) {
        defaults.setString("blob", text);
        EXPECT_FALSE(defaults.data("blob")) << text;
    }
}

TEST_F(UserDefaultsTest, AFileThatIsNotAnObjectIsHandedOverBeforeItIsReplaced) {
    std::filesystem::create_directories(file.parent_path());
    FileIO::write(file, "[1, 2]");
    std::vector<std::string> reasons;
    UserDefaults defaults(file, [&](const std::filesystem::path& unreadable, const std::string& reason) {
        EXPECT_EQ(FileIO::read(unreadable), "[1, 2]") << "called before the file is replaced";
        std::filesystem::copy_file(unreadable, dir / "kept");
        reasons.push_back(reason);
    });
    EXPECT_FALSE(defaults.string("name"));
    defaults.setString("name", "Ada");
    defaults.setString("other", "Bob");  // the file is an object now
    EXPECT_EQ(reasons, (std::vector<std::string>{"not a JSON object"}));
    EXPECT_EQ(FileIO::read(dir / "kept"), "[1, 2]");
    EXPECT_EQ(defaults.string("name"), "Ada");
}

TEST_F(UserDefaultsTest, AFailedCopyLeavesTheFileAlone) {
    std::filesystem::create_directories(file.parent_path());
    FileIO::write(file, "{broken");
    UserDefaults defaults(file, [](const std::filesystem::path&, const std::string&) {
        throw FileError("could not keep a copy");
    });
    EXPECT_THROW(defaults.setBoolean("flag", true), FileError);
    EXPECT_EQ(FileIO::read(file), "{broken");
}

TEST_F(UserDefaultsTest, ConcurrentOwnersKeepEachOthersKeys) {
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            UserDefaults own(file);
            for (int i = 0; i < 10; ++i) own.setString("w" + std::to_string(w) + "-" + std::to_string(i), "x");
        });
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(Json::parse(FileIO::read(file)).size(), 40u);
}

}  // namespace
