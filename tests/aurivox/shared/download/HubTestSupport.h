#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "support/LoopbackServer.h"
#include "support/ScopedEnv.h"

namespace aurivox::testing {

// A scripted model hub on 127.0.0.1: the registry points at it, no proxy or token comes from
// the machine's environment, and the offline switch is off again after each test.
class HubTest : public ::testing::Test {
protected:
    void start() {
        hub.start();
        registry.emplace("REGISTRY_URL", hub.baseURL());
    }
    void TearDown() override { HFClient::setOfflineMode(false); }

    std::string url(const std::string& path) const { return hub.baseURL() + path; }

    // Records the retry policy's waits instead of sleeping them.
    RetryPolicy::Wait recordWaits() {
        return [this](double seconds, std::stop_token) { waits.push_back(seconds); };
    }

    mirelo::testing::ScopedEnv noHttpsProxy{"https_proxy", std::nullopt};
    mirelo::testing::ScopedEnv noHttpProxy{"http_proxy", std::nullopt};
    mirelo::testing::ScopedEnv noToken{"HF_TOKEN", std::nullopt};
    mirelo::testing::ScopedEnv noHubToken{"HUGGING_FACE_HUB_TOKEN", std::nullopt};
    mirelo::testing::ScopedEnv noApiToken{"HUGGINGFACEHUB_API_TOKEN", std::nullopt};
    mirelo::testing::LoopbackServer hub;
    std::optional<mirelo::testing::ScopedEnv> registry;
    std::vector<double> waits;
    std::atomic<int> requests{0};
};

}  // namespace aurivox::testing
