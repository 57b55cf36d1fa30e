#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace aurivox {

// The embedding tables and the default voice of the Chatterbox engines, read from files in
// the safetensors layout. Plain values: once loaded they never change and are shared read-only
// through the engine's models value. Every content error is ChatterboxError::malformedAsset;
// read errors (platform::foundation::FileError) and JSON syntax errors (JsonError) pass through.
struct ChatterboxTables {
    // rows × cols values, row after row.
    struct Table {
        std::int64_t rows = 0;
        std::int64_t cols = 0;
        std::vector<float> values;
    };

    // One voice: conditioning rows placed ahead of the text, the speech tokens of its reference
    // speech, that speech as mel frames (80 values a frame, two frames per token) and its
    // 192-value embedding.
    struct Voice {
        Table condEmb;
        std::vector<std::int32_t> promptTokens;
        Table promptFeat;
        std::vector<float> embedding;
    };

    // The Chatterbox Wisp engine's tables (it has no position tables).
    struct Wisp {
        Table textEmb;
        Table speechEmb;
    };

    Table textEmb;
    Table speechEmb;
    Table textPos;
    Table speechPos;

    // The multilingual tables: "text_emb", "speech_emb", "text_pos_emb", "speech_pos_emb".
    static ChatterboxTables load(const std::filesystem::path& tablesURL);
    // The Wisp tables: "text_emb" and "speech_emb".
    static Wisp loadWisp(const std::filesystem::path& tablesURL);
    // "t3_cond_emb", "prompt_feat", "prompt_token" (I32) and "embedding", in this order.
    static Voice loadVoice(const std::filesystem::path& voiceURL);

    // The multilingual checks: tables first ("tables dimensions mismatch"), then the voice
    // ("voice dimensions mismatch").
    static void validate(const ChatterboxTables& tables, const Voice& voice);
    // The Wisp checks, in the same order.
    static void validateWisp(const Wisp& tables, const Voice& voice);
};

}  // namespace aurivox
