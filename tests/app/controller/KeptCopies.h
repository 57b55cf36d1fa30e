#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/FileIO.h"

namespace mirelo::testing {

// The copies kept aside beside a file ("<name>.corrupt-<time>", "-2", ...).
inline std::set<std::filesystem::path> copiesOf(const std::filesystem::path& file) {
    std::set<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
            found.insert(entry.path());
    return found;
}

// Exactly one copy was made beside the file since `before`, and it holds `bytes`.
inline void expectOneNewCopy(const std::filesystem::path& file, const std::set<std::filesystem::path>& before,
                             const std::string& bytes) {
    std::vector<std::filesystem::path> made;
    for (const auto& copy : copiesOf(file))
        if (!before.count(copy)) made.push_back(copy);
    ASSERT_EQ(made.size(), 1u) << file;
    EXPECT_EQ(platform::foundation::FileIO::read(made[0]), bytes);
}

}  // namespace mirelo::testing
