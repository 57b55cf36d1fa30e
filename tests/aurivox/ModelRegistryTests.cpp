#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "aurivox/ModelRegistry.h"
#include "aurivox/Repo.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/FdCapture.h"
#include "support/SyslogScope.h"

using aurivox::ModelRegistry;
using aurivox::Repo;
using platform::foundation::FixedEnvironment;
using platform::foundation::ProxyDictionary;
using mirelo::testing::FdCapture;
using mirelo::testing::SyslogScope;
namespace pf = platform::foundation;

namespace {

constexpr const char* hub = "https://huggingface.co";

// Every test starts and ends with empty override maps. The base-address override cannot be
// cleared, so the tests that set it run in a child process of their own.
class ModelRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { clearOverrides(); }
    void TearDown() override { clearOverrides(); }
    static void clearOverrides() {
        ModelRegistry::repoOverrides().clear();
        ModelRegistry::revisionOverrides().clear();
    }
};

std::string captureStandardError(const std::function<void()>& work) {
    FdCapture err(STDERR_FILENO);
    work();
    return err.release();
}

TEST_F(ModelRegistryTest, AddressShapesOnThePublicHub) {
    const FixedEnvironment env;
    const std::string repo = Repo(Repo::parakeetEou160).remotePath();
    EXPECT_EQ(ModelRegistry::baseURL(env), hub);
    EXPECT_EQ(ModelRegistry::resolveModel(repo, "160ms/vocab.json", "main", env).absoluteString(),
              "https://huggingface.co/Orvella/parakeet-realtime-eou-120m-coreml/resolve/main/160ms/vocab.json");
    EXPECT_EQ(ModelRegistry::resolveModel("Orvella/speaker-diarization-coreml", "config.json",
                                          Repo(Repo::diarizer).revision(), env)
                  .absoluteString(),
              "https://huggingface.co/Orvella/speaker-diarization-coreml/resolve/"
              "7b23770445c855750f4433b4ce4ca8ce4df580ed/config.json");
    EXPECT_EQ(ModelRegistry::apiModels(repo, "tree/main/160ms", env).absoluteString(),
              "https://huggingface.co/api/models/Orvella/parakeet-realtime-eou-120m-coreml/tree/main/160ms");
    EXPECT_EQ(ModelRegistry::apiDatasets("Orvella/voices", "tree/main", env).absoluteString(),
              "https://huggingface.co/api/datasets/Orvella/voices/tree/main");
    EXPECT_EQ(ModelRegistry::resolveDataset("Orvella/voices", "en/af.bin", env).absoluteString(),
              "https://huggingface.co/datasets/Orvella/voices/resolve/main/en/af.bin");
    EXPECT_EQ(ModelRegistry::resolveDatasetBase("Orvella/voices", env),
              "https://huggingface.co/datasets/Orvella/voices/resolve/main");
}

TEST_F(ModelRegistryTest, BaseAddressFromTheEnvironmentInOrderOfPrecedence) {
    struct Case {
        const char* name;
        FixedEnvironment env;
        const char* base;
        const char* address;  // resolveModel("Orvella/x", "config.json", "main")
    };
    const Case cases[] = {
        {"nothing set", {}, hub, "https://huggingface.co/Orvella/x/resolve/main/config.json"},
        {"MODEL_REGISTRY_URL", {{"MODEL_REGISTRY_URL", "http://mirror:8080"}}, "http://mirror:8080",
         "http://mirror:8080/Orvella/x/resolve/main/config.json"},
        {"REGISTRY_URL", {{"REGISTRY_URL", "http://first"}}, "http://first",
         "http://first/Orvella/x/resolve/main/config.json"},
        {"both", {{"REGISTRY_URL", "http://first"}, {"MODEL_REGISTRY_URL", "http://second"}}, "http://first",
         "http://first/Orvella/x/resolve/main/config.json"},
        {"empty REGISTRY_URL still counts", {{"REGISTRY_URL", ""}, {"MODEL_REGISTRY_URL", "http://second"}}, "",
         "/Orvella/x/resolve/main/config.json"},
        {"trailing slash kept", {{"MODEL_REGISTRY_URL", "http://mirror/"}}, "http://mirror/",
         "http://mirror//Orvella/x/resolve/main/config.json"},
        {"upper-case proxies do not matter", {{"HTTPS_PROXY", "http://p:1"}}, hub,
         "https://huggingface.co/Orvella/x/resolve/main/config.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelRegistry::baseURL(c.env), c.base) << c.name;
        EXPECT_EQ(ModelRegistry::resolveModel("Orvella/x", "config.json", "main", c.env).absoluteString(), c.address)
            << c.name;
    }
}

TEST_F(ModelRegistryTest, BaseAddressSetInCodeWinsOverTheEnvironmentForGood) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        const FixedEnvironment env{{"REGISTRY_URL", "http://first"}, {"MODEL_REGISTRY_URL", "http://second"}};
        bool ok = ModelRegistry::baseURL(env) == "http://first";
        // An in-place change starts from the effective address and becomes the override.
        ModelRegistry::setBaseURL(ModelRegistry::baseURL(env) + "/mirror");
        ok = ok && ModelRegistry::baseURL(env) == "http://first/mirror";
        ok = ok && ModelRegistry::baseURL(FixedEnvironment{}) == "http://first/mirror";
        ModelRegistry::setBaseURL("http://127.0.0.1:9");
        ok = ok && ModelRegistry::baseURL(env) == "http://127.0.0.1:9";
        ok = ok && ModelRegistry::resolveDataset("d", "p", env).absoluteString() ==
                       "http://127.0.0.1:9/datasets/d/resolve/main/p";
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ModelRegistry::baseURL(FixedEnvironment{}), hub) << "the child's override stays in the child";
}

TEST_F(ModelRegistryTest, RepositoryOverridesLongestKeyFirstAndOnlyAtPathBoundaries) {
    ModelRegistry::repoOverrides() = {{"Orvella/k", "Mirror/k"}, {"Orvella/k/sub", "Elsewhere/s"}};
    struct Case {
        const char* path;
        const char* mapped;
    };
    const Case cases[] = {
        {"Orvella/k", "Mirror/k"},
        {"Orvella/k/sub/x", "Elsewhere/s/x"},
        {"Orvella/k/sub", "Elsewhere/s"},
        {"Orvella/k/other", "Mirror/k/other"},
        {"Orvella/k-other", "Orvella/k-other"},
        {"Orvella/kk", "Orvella/kk"},
        {"Orvella", "Orvella"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelRegistry::mapRepoPath(c.path), c.mapped) << c.path;

    const FixedEnvironment env;
    EXPECT_EQ(ModelRegistry::resolveModel("Orvella/k/sub/x", "a.bin", "main", env).absoluteString(),
              "https://huggingface.co/Elsewhere/s/x/resolve/main/a.bin");
    EXPECT_EQ(ModelRegistry::apiModels("Orvella/k", "tree/main", env).absoluteString(),
              "https://huggingface.co/api/models/Mirror/k/tree/main");
    // Datasets are never mapped.
    EXPECT_EQ(ModelRegistry::apiDatasets("Orvella/k", "tree/main", env).absoluteString(),
              "https://huggingface.co/api/datasets/Orvella/k/tree/main");
    EXPECT_EQ(ModelRegistry::resolveDatasetBase("Orvella/k", env), "https://huggingface.co/datasets/Orvella/k/resolve/main");
}

TEST_F(ModelRegistryTest, RevisionOverridesKeyedByTheCatalogueName) {
    const std::string diarizer = Repo(Repo::diarizer).remotePath();
    const std::string sortformer = Repo(Repo::sortformer).remotePath();
    ModelRegistry::revisionOverrides() = {{diarizer, "v2.0"}, {"Orvella/ls-eend-coreml", "abc123"}};
    ModelRegistry::repoOverrides() = {{diarizer, "Mirror/diarization"}};

    EXPECT_EQ(ModelRegistry::mapRevision(diarizer, Repo(Repo::diarizer).revision()), "v2.0");
    EXPECT_EQ(ModelRegistry::mapRevision(sortformer, Repo(Repo::sortformer).revision()), "main");
    EXPECT_EQ(ModelRegistry::mapRevision("Orvella/ls-eend-coreml/optimized/ami", "main"), "abc123");
    EXPECT_EQ(ModelRegistry::mapRevision("Orvella/ls-eend-coremlx", "main"), "main");
    // Keyed by the catalogue's name even though the repository itself is moved.
    EXPECT_EQ(ModelRegistry::mapRevision("Mirror/diarization", "main"), "main");

    const FixedEnvironment env;
    EXPECT_EQ(ModelRegistry::resolveModel(diarizer, "x.json", ModelRegistry::mapRevision(diarizer, "main"), env)
                  .absoluteString(),
              "https://huggingface.co/Mirror/diarization/resolve/v2.0/x.json");
    EXPECT_EQ(ModelRegistry::resolveModel(sortformer, "x.json", ModelRegistry::mapRevision(sortformer, "main"), env)
                  .absoluteString(),
              "https://huggingface.co/Orvella/diar-streaming-sortformer-coreml/resolve/main/x.json");
}

TEST_F(ModelRegistryTest, AddressesThatDoNotFormAUrlAreRefusedWithTheirText) {
    const FixedEnvironment env;
    try {
        ModelRegistry::resolveModel("Orvella/x", "a b.json", "main", env);
        FAIL() << "a space is not part of a URL";
    } catch (const ModelRegistry::Error& error) {
        EXPECT_EQ(error.kind(), ModelRegistry::Error::Kind::invalidURL);
        EXPECT_EQ(error.text(), "https://huggingface.co/Orvella/x/resolve/main/a b.json");
        EXPECT_STREQ(error.what(), "Invalid URL construction: https://huggingface.co/Orvella/x/resolve/main/a b.json");
        EXPECT_EQ(error.description(), error.what());
    }
    const FixedEnvironment badBase{{"REGISTRY_URL", "http://bad host"}};
    EXPECT_THROW(ModelRegistry::apiModels("Orvella/x", "tree/main", badBase), ModelRegistry::Error);
    EXPECT_THROW(ModelRegistry::apiDatasets("Orvella/x", "tree/main", badBase), ModelRegistry::Error);
    EXPECT_THROW(ModelRegistry::resolveDataset("Orvella/x", "a", badBase), ModelRegistry::Error);
    EXPECT_THROW(ModelRegistry::resolveModel("Orvella/x", "a%zz", "main", env), ModelRegistry::Error);
    // The plain-text base is never read as a URL.
    EXPECT_EQ(ModelRegistry::resolveDatasetBase("Orvella/x", badBase), "http://bad host/datasets/Orvella/x/resolve/main");
}

TEST_F(ModelRegistryTest, CredentialsOfEveryAddressInATextAreRedacted) {
    const struct {
        const char* text;
        const char* redacted;
    } cases[] = {
        {"http://alice:secret@127.0.0.1:8080/a/b", "http://***:***@127.0.0.1:8080/a/b"},
        {"https://token@hub.example/x?q=1", "https://***@hub.example/x?q=1"},
        {"https://hub.example/a@b/c", "https://hub.example/a@b/c"},
        {"https://a:b@c@host", "https://***:***@host"},
        {"Invalid URL construction: http://u:p@h/a b/c.bin", "Invalid URL construction: http://***:***@h/a b/c.bin"},
        {"from http://u:p@one and http://two/x and ftp://v@three.", "from http://***:***@one and http://two/x and "
                                                                    "ftp://***@three."},
        {"no address at all, user:pw@host", "no address at all, user:pw@host"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ModelRegistry::redactingCredentials(c.text), c.redacted) << c.text;
}

ProxyDictionary httpsEntries(const char* host, std::int64_t port) {
    return {{std::string(pf::kCFNetworkProxiesHTTPSEnable), true},
            {std::string(pf::kCFNetworkProxiesHTTPSProxy), std::string(host)},
            {std::string(pf::kCFNetworkProxiesHTTPSPort), port}};
}

ProxyDictionary httpEntries(const char* host, std::int64_t port) {
    return {{std::string(pf::kCFNetworkProxiesHTTPEnable), true},
            {std::string(pf::kCFNetworkProxiesHTTPProxy), std::string(host)},
            {std::string(pf::kCFNetworkProxiesHTTPPort), port}};
}

ProxyDictionary merged(ProxyDictionary a, const ProxyDictionary& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST_F(ModelRegistryTest, ProxiesFromTheEnvironment) {
    struct Case {
        const char* name;
        FixedEnvironment env;
        std::optional<ProxyDictionary> expected;
        std::string warnings;  // the messages of the warning lines, in order
    };
    const Case cases[] = {
        {"neither set", {}, std::nullopt, ""},
        {"upper-case names are not read", {{"HTTPS_PROXY", "http://p:1"}, {"HTTP_PROXY", "http://p:1"}}, std::nullopt, ""},
        {"https with port", {{"https_proxy", "http://proxy.example:3128"}}, httpsEntries("proxy.example", 3128), ""},
        {"http with port and path", {{"http_proxy", "http://10.0.0.1:8080/"}}, httpEntries("10.0.0.1", 8080), ""},
        {"both", {{"https_proxy", "https://a:443"}, {"http_proxy", "http://b:80"}},
         merged(httpsEntries("a", 443), httpEntries("b", 80)), ""},
        {"credentials are ignored", {{"https_proxy", "http://user:secret@proxy:3128"}}, httpsEntries("proxy", 3128), ""},
        {"user without password", {{"http_proxy", "http://user@proxy:3128"}}, httpEntries("proxy", 3128), ""},
        {"IP literal", {{"http_proxy", "http://[::1]:8080"}}, httpEntries("::1", 8080), ""},
        {"https without port, http fine", {{"https_proxy", "http://proxy.example"}, {"http_proxy", "http://b:80"}},
         httpEntries("b", 80), "Invalid HTTPS proxy URL: http://proxy.example\n"},
        {"no scheme reads as no host", {{"http_proxy", "proxy.example:8080"}}, std::nullopt,
         "Invalid HTTP proxy URL: proxy.example:8080\n"},
        {"empty value", {{"https_proxy", ""}}, std::nullopt, "Invalid HTTPS proxy URL: \n"},
        {"empty port", {{"https_proxy", "http://proxy:"}}, std::nullopt, "Invalid HTTPS proxy URL: http://proxy:\n"},
        {"credentials without port are redacted", {{"https_proxy", "http://user:secret@proxy"}}, std::nullopt,
         "Invalid HTTPS proxy URL: http://***:***@proxy\n"},
        {"user without port is redacted", {{"http_proxy", "http://user@proxy"}}, std::nullopt,
         "Invalid HTTP proxy URL: http://***@proxy\n"},
        {"credentials in unreadable text are redacted", {{"http_proxy", "user:se cret@proxy:80"}}, std::nullopt,
         "Invalid HTTP proxy URL: ***:***@proxy:80\n"},
    };
    for (const auto& c : cases) {
        std::optional<ProxyDictionary> settings;
        const std::string text = captureStandardError([&] { settings = ModelRegistry::configureProxySettings(c.env); });
        EXPECT_EQ(settings, c.expected) << c.name;
        std::string messages;
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start + 1);
            const std::string prefix = "[WARN] [Aurivox.ModelRegistry] ";
            const size_t at = line.find(prefix);
            if (at != std::string::npos) messages += line.substr(at + prefix.size());
            start = end == std::string::npos ? text.size() : end + 1;
        }
        EXPECT_EQ(messages, c.warnings) << c.name << "\n" << text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << c.name;
    }
}

TEST_F(ModelRegistryTest, ConfiguredProxiesAreLoggedByHostAndPortOnly) {
    const FixedEnvironment env{{"https_proxy", "http://user:secret@proxy.example:3128"}, {"http_proxy", "http://b:80"}};
    const std::string text = captureStandardError([&] {
        SyslogScope scope(LOG_UPTO(LOG_DEBUG), /*echoToStandardError=*/true);
        ModelRegistry::configureProxySettings(env);
    });
    EXPECT_NE(text.find("Configured HTTPS proxy: proxy.example:3128\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Configured HTTP proxy: b:80\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("user"), std::string::npos) << text;
}

}  // namespace
