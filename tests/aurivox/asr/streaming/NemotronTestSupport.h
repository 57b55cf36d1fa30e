#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// English Nemotron recognizers over the generated folders (no fused model unless a test puts
// one in), with tone-coded audio in a temporary folder.
class NemotronEngineTest : public ::testing::Test {
protected:
    // The generated folder of the size, copied with `replace` put in (see assembleFolder).
    std::filesystem::path folder(int chunkMs, const std::string& name = "",
                                 const std::map<std::string, std::filesystem::path>& replace = {}) {
        if (name.empty() && replace.empty()) return nemotronSet(chunkMs);
        return assembleFolder(nemotronSet(chunkMs), temp / (name.empty() ? "copy" : name), replace);
    }
    std::unique_ptr<StreamingNemotronAsrManager> loaded(const std::filesystem::path& from) {
        auto engine = std::make_unique<StreamingNemotronAsrManager>();
        engine->loadModels(from);
        return engine;
    }
    std::vector<float> tones(const std::vector<ToneSegment>& pieces) { return toneAudio(temp.path(), pieces); }
    static void feed(StreamingNemotronAsrManager& engine, const std::vector<float>& samples) {
        engine.appendAudio(floatBuffer(samples));
        engine.processBufferedAudio();
    }
    // The ids and start times (seconds) of the timings.
    static std::vector<std::pair<int, double>> emitted(const std::vector<TokenTiming>& timings) {
        std::vector<std::pair<int, double>> result;
        for (const auto& timing : timings) result.emplace_back(timing.tokenId, timing.startTime);
        return result;
    }

    mirelo::testing::TempDir temp;
};

}  // namespace aurivox::testing
