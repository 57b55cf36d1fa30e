#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"
#include "support/FloatFiles.h"

namespace aurivox::testing {

// The generated TarnTTS model folder and the faulty bundles beside it.
inline std::filesystem::path tarnTtsModels() { return std::filesystem::path(AURIVOX_TARNTTS_TEST_MODELS) / "tarntts"; }
inline std::filesystem::path tarnTtsFaulty(const std::string& bundle) {
    return std::filesystem::path(AURIVOX_TARNTTS_TEST_MODELS) / "faulty" / bundle;
}

// A copy of the generated model folder at <root>/tarntts.
inline std::filesystem::path placeTarnTtsModels(const std::filesystem::path& root) {
    const auto folder = root / "tarntts";
    std::filesystem::create_directories(root);
    std::filesystem::copy(tarnTtsModels(), folder, std::filesystem::copy_options::recursive);
    return folder;
}

using mirelo::testing::readFloats;
using mirelo::testing::writeFloats;

// Requests to tarntts_reference.py, collected and then answered by one run of the script (numpy's
// start-up is the costly part), in a folder of the caller's.
class TarnTtsReference {
public:
    explicit TarnTtsReference(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }

    void mel(const std::string& name, std::span<const float> audio) { add("mel", name, audio); }
    void pad(const std::string& name, std::span<const float> audio) { add("pad", name, audio); }
    void noise(const std::string& name, std::uint64_t seed, std::size_t count) {
        request_["noise"].push_back({{"name", name}, {"seed", std::to_string(seed)}, {"count", count}});
    }
    void synth(const std::string& name, std::span<const float> audio, const std::vector<std::int64_t>& promptIds,
               const std::vector<std::int64_t>& textIds, float speed, std::uint64_t seed) {
        auto& entry = add("synth", name, audio);
        entry["prompt_ids"] = promptIds;
        entry["text_ids"] = textIds;
        entry["speed"] = speed;
        entry["seed"] = std::to_string(seed);
    }

    void run() {
        using mirelo::testing::AudioTools::quoted;
        const auto requestFile = folder_ / "request.json";
        platform::foundation::FileIO::write(requestFile, request_.dump());
        // From the source tree, whatever folder the test runs in.
        const auto script =
            std::filesystem::path(MIRELO_FIXTURES_DIR).parent_path() / "aurivox/tts/tarntts/tarntts_reference.py";
        // One BLAS thread: the products are small, and idle threads spinning cost more than they save.
        mirelo::testing::AudioTools::run("OPENBLAS_NUM_THREADS=1 /usr/bin/python3 " + quoted(script) + " " +
                                         quoted(requestFile) + " " + quoted(folder_ / "out"));
    }

    std::vector<float> floats(const std::string& name, const std::string& kind) const {
        return readFloats(folder_ / "out" / (name + "." + kind + ".f32"));
    }
    platform::foundation::Json summary(const std::string& name) const {
        return platform::foundation::JsonText::parse(
            platform::foundation::FileIO::read(folder_ / "out" / (name + ".json")));
    }

private:
    platform::foundation::Json& add(const std::string& kind, const std::string& name, std::span<const float> audio) {
        const auto file = folder_ / (kind + "-" + name + ".in.f32");
        writeFloats(file, audio);
        request_[kind].push_back({{"name", name}, {"audio", file.string()}});
        return request_[kind].back();
    }

    std::filesystem::path folder_;
    platform::foundation::Json request_ = platform::foundation::Json::object();
};

}  // namespace aurivox::testing
