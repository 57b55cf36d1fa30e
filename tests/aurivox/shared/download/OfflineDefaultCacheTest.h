#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "aurivox/shared/download/HFClient.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// A test whose models lie under the default cache root, $XDG_CACHE_HOME/aurivox/Models, in a
// temporary folder of its own (HOME too), with the hub offline: an engine's manager finds what
// the test put there and fetches nothing.
class OfflineDefaultCacheTest : public ::testing::Test {
protected:
    void SetUp() override { HFClient::setOfflineMode(true); }
    void TearDown() override { HFClient::setOfflineMode(false); }

    std::filesystem::path modelsRoot() const { return temp / "cache" / "aurivox" / "Models"; }

    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
    mirelo::testing::ScopedEnv home{"HOME", (temp / "home").string()};
};

}  // namespace aurivox::testing
