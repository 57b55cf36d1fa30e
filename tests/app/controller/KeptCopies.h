#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/config/CorruptCopy.h"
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

// One copy beside the file holds `bytes`: made since `before`, or, for the same damage again,
// the one that held them already; and the copies of the file stay few, the first one kept.
inline void expectOneNewCopy(const std::filesystem::path& file, const std::set<std::filesystem::path>& before,
                             const std::string& bytes) {
    std::vector<std::filesystem::path> holding;
    const auto now = copiesOf(file);
    for (const auto& copy : now)
        if (platform::foundation::FileIO::read(copy) == bytes) holding.push_back(copy);
    ASSERT_EQ(holding.size(), 1u) << file;
    const bool made = !before.count(holding[0]);
    EXPECT_EQ(now.size(), made ? std::min<std::size_t>(before.size() + 1, CorruptCopy::copiesAtMost) : before.size())
        << file;
    if (!before.empty()) {
        EXPECT_TRUE(now.count(*before.begin())) << "the first copy stays: " << *before.begin();
    }
}

}  // namespace mirelo::testing
