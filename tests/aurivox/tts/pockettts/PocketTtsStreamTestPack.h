#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

// A language pack assembled in the test's own folder from the generated bundles, loaded into a
// store. The gpu pack has the scripted flow-LM step whose EOS offset the voice snapshot sets; the
// aneState pack has the stateful model, whose EOS logit is 10 x (k_cache0[0] + 1) + position - 100
// after one prefill, k_cache0[0] being the voice snapshot's first key value.
namespace aurivox::testing {

class PocketTtsStreamTestPack {
public:
    struct Options {
        PocketTtsModelPlacement placement = PocketTtsModelPlacement::gpu;
        // Values of bos_before_voice.bin; none leaves the file out.
        std::optional<std::size_t> bosBeforeVoiceValues = 1024;
        // Rows of the text embedding table; ids past the last row are clamped with a warning (the
        // tokenizer has 7 pieces).
        std::size_t textEmbeddingRows = 3;
    };

    PocketTtsStreamTestPack() : PocketTtsStreamTestPack(Options{}) {}
    explicit PocketTtsStreamTestPack(Options options) {
        namespace fs = std::filesystem;
        ModelHub::setOfflineMode(true);
        const fs::path root = temp.path() / "models" / "Models" / "pocket-tts" / PocketTtsLanguage(PocketTtsLanguage::english).repoSubdirectory();
        const fs::path transformers = AURIVOX_POCKETTTS_TEST_MODELS;
        const fs::path decoders = AURIVOX_POCKETTTS_DECODER_MODELS;
        if (options.placement == PocketTtsModelPlacement::aneState) {
            place(root / "pocket_state.mlmodelc", fs::path(AURIVOX_POCKETTTS_STATE_MODELS) / "pocket_state.mlmodelc");
        } else {
            place(root / "cond_prefill.mlmodelc", transformers / "cond_prefill.mlmodelc");
            place(root / "flowlm_step.mlmodelc", transformers / "flowlm_step_scripted.mlmodelc");
            place(root / "flow_decoder_fused.mlmodelc", decoders / "flow_decoder_fused.mlmodelc");
        }
        place(root / "mimi_decoder.mlmodelc", decoders / "mimi_decoder.mlmodelc");
        const fs::path constants = root / "constants_bin";
        fs::create_directories(constants);
        platform::foundation::FileIO::write(constants / "bos_emb.bin", floats(32, 0.01F, 0.001F));
        platform::foundation::FileIO::write(constants / "text_embed_table.bin", floats(options.textEmbeddingRows * 1024, -0.002F, 0.00001F));
        if (options.bosBeforeVoiceValues)
            platform::foundation::FileIO::write(constants / "bos_before_voice.bin",
                                                floats(*options.bosBeforeVoiceValues, 0.5F, 0.0F));
        const fs::path references = AURIVOX_POCKETTTS_REFERENCES;
        fs::copy_file(references / "tokenizer" / "tokenizer.model", constants / "tokenizer.model");
        fs::copy_file(references / "voices" / "alba.safetensors", constants / "alba.safetensors");
        store = std::make_unique<PocketTtsModelStore>(PocketTtsLanguage::english, temp.path() / "models",
                                                      PocketTtsPrecision::fp16, options.placement);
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

    // The same for the stateful model: a built-in voice whose conditioning ends at `position`
    // after `text`, and whose EOS logit at step s is s - eosOffset - 0.5 (so that an EOS first
    // recorded at step e needs eosOffset = e + 3), up to the half-precision rounding of the key
    // value that carries it.
    PocketTtsVoiceData stateVoiceEndingAt(const std::string& text, std::int64_t position, float eosOffset) const {
        auto voice = voiceEndingAt(text, position, 0.0F);
        const float calls = (100.0F - static_cast<float>(position) - eosOffset - 0.5F) / 10.0F;
        voice.cacheSnapshot->layers[0].cache[0] = calls - 1.0F;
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
