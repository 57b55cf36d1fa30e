#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

// A gpu language pack assembled in the test's own folder from the generated bundles, with the
// scripted flow-LM step whose EOS offset the voice snapshot sets, loaded into a store.
namespace aurivox::testing {

class PocketTtsStreamTestPack {
public:
    PocketTtsStreamTestPack() {
        namespace fs = std::filesystem;
        ModelHub::setOfflineMode(true);
        const fs::path root = temp.path() / "models" / "Models" / "pocket-tts" / PocketTtsLanguage(PocketTtsLanguage::english).repoSubdirectory();
        const fs::path transformers = AURIVOX_POCKETTTS_TEST_MODELS;
        const fs::path decoders = AURIVOX_POCKETTTS_DECODER_MODELS;
        place(root / "cond_prefill.mlmodelc", transformers / "cond_prefill.mlmodelc");
        place(root / "flowlm_step.mlmodelc", transformers / "flowlm_step_scripted.mlmodelc");
        place(root / "flow_decoder_fused.mlmodelc", decoders / "flow_decoder_fused.mlmodelc");
        place(root / "mimi_decoder.mlmodelc", decoders / "mimi_decoder.mlmodelc");
        const fs::path constants = root / "constants_bin";
        fs::create_directories(constants);
        platform::foundation::FileIO::write(constants / "bos_emb.bin", floats(32, 0.01F, 0.001F));
        platform::foundation::FileIO::write(constants / "text_embed_table.bin", floats(3 * 1024, -0.002F, 0.00001F));
        platform::foundation::FileIO::write(constants / "bos_before_voice.bin", floats(1024, 0.5F, 0.0F));
        const fs::path references = AURIVOX_POCKETTTS_REFERENCES;
        fs::copy_file(references / "tokenizer" / "tokenizer.model", constants / "tokenizer.model");
        fs::copy_file(references / "voices" / "alba.safetensors", constants / "alba.safetensors");
        store = std::make_unique<PocketTtsModelStore>(PocketTtsLanguage::english, temp.path() / "models",
                                                      PocketTtsPrecision::fp16, PocketTtsModelPlacement::gpu);
        store->loadIfNeeded();
    }
    ~PocketTtsStreamTestPack() { ModelHub::setOfflineMode(false); }

    // Tokens the text's one chunk feeds (its normalised form).
    std::int64_t tokens(const std::string& text) const {
        const auto normalized = PocketTtsSynthesizer::normalizeText(text, false, PocketTtsLanguage::english);
        return static_cast<std::int64_t>(store->constants().tokenizer.encode(normalized.text).size());
    }

    // A built-in voice whose conditioning ends at `position` after `text`, and whose EOS logit at
    // step s is position + s - eosOffset.
    PocketTtsVoiceData voiceEndingAt(const std::string& text, std::int64_t position, float eosOffset) const {
        PocketTtsVoiceData voice;
        PocketTtsVoiceCacheSnapshot snapshot;
        snapshot.cacheSeqLen = 1;
        for (int i = 0; i < 6; ++i) {
            PocketTtsVoiceCacheSnapshot::LayerCache layer;
            layer.cache.assign(2048, 0.0F);
            layer.offset = position - tokens(text);
            snapshot.layers.push_back(std::move(layer));
        }
        snapshot.layers[0].cache[3] = eosOffset;
        voice.cacheSnapshot = std::move(snapshot);
        return voice;
    }

    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv home{"HOME", (temp.path() / "home").string()};
    mirelo::testing::ScopedEnv cacheHome{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    std::unique_ptr<PocketTtsModelStore> store;

private:
    static void place(const std::filesystem::path& at, const std::filesystem::path& source) {
        std::filesystem::create_directories(at.parent_path());
        std::filesystem::copy(source, at, std::filesystem::copy_options::recursive);
    }
    static std::string floats(std::size_t count, float first, float step) {
        std::vector<float> values(count);
        for (std::size_t i = 0; i < count; ++i) values[i] = first + step * static_cast<float>(i % 211);
        std::string bytes(count * sizeof(float), '\0');
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }
};

}  // namespace aurivox::testing
