#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace aurivox {

// The shape constants, language prompts and language-tag ids of a multilingual Nemotron
// streaming model, from the metadata.json of its folder. A plain value: a recognizer keeps its
// own copy.
//
// Fields 1 to 13 mean what NemotronStreamingConfig's mean, with this model's own defaults; the
// prompt fields say which encoder prompt a language selects, and the tag ids are the
// vocabulary ids whose pieces are language codes in angle brackets ("<de>"), emitted by the
// decoder when it recognises the language.
struct NemotronMultilingualStreamingConfig {
    std::int64_t sampleRate = 16000;      // "sample_rate"
    std::int64_t melFeatures = 128;       // "mel_features"
    std::int64_t chunkMelFrames = 112;    // "chunk_mel_frames"
    std::int64_t chunkMs = 1120;          // "chunk_ms"; by default chunkMelFrames × 10
    std::int64_t preEncodeCache = 9;      // "pre_encode_cache"
    std::int64_t totalMelFrames = 121;    // "total_mel_frames"; by default chunkMelFrames + 9
    std::int64_t vocabSize = 13087;       // "vocab_size"
    std::int64_t blankIdx = 13087;        // "blank_idx"; by default the file's "vocab_size"
    std::int64_t encoderDim = 1024;       // "encoder_dim"
    std::int64_t decoderHidden = 640;     // "decoder_hidden"
    std::int64_t decoderLayers = 2;       // "decoder_layers"
    std::vector<std::int64_t> cacheChannelShape{1, 24, 56, 1024};  // "cache_channel_shape"
    std::vector<std::int64_t> cacheTimeShape{1, 24, 1024, 8};      // "cache_time_shape"
    // Stored for callers; prompt ids are never bounded by it.
    std::int64_t numPrompts = 128;        // "num_prompts"
    std::int64_t defaultPromptId = 101;   // "default_prompt_id": no language, or one not found
    std::map<std::string, std::int64_t> promptDictionary{{"auto", 101}};  // "prompt_dictionary"
    std::set<std::int64_t> langTagTokenIds;                               // "lang_tag_token_ids"

    // The defaults above.
    NemotronMultilingualStreamingConfig() = default;

    // Reads a metadata.json. Throws the reading error, the parser's JsonError, or
    // ASRError::processingFailed "Invalid multilingual metadata.json format" when the top level
    // is not an object. A key that is missing, null or of another kind (anything but an
    // integral number for the scalars, an array of them for the shapes and the tag ids, an
    // object of them for the prompts) takes its default in silence; "chunk_ms" and
    // "total_mel_frames" default from the "chunk_mel_frames" in force, "blank_idx" from the
    // file's own "vocab_size". A whole number is checked where it is read: ids (blank, prompts,
    // language tags) from 0 to 2^31 - 1, counts and extents from 1 to 2^20 ("pre_encode_cache"
    // from 0, "sample_rate" 1,000 to 768,000 Hz, "chunk_ms" to 10 × 2^20), cache shapes
    // non-empty, and no array made from them (a cache, the mel input, the decoder state) of
    // more than 2^28 elements. A value outside its range, infinity included, throws
    // ASRError::processingFailed "metadata.json <key> <value> does not fit a 32-bit integer" or
    // "… is outside <lowest>...<highest>" (or says which array it makes too large).
    explicit NemotronMultilingualStreamingConfig(const std::filesystem::path& metadataJson);

    // The prompt of a language code, the first that the dictionary holds of: the code as
    // given; with "_" turned into "-"; its first piece (split once at "-", empty pieces
    // dropped) lower-cased, "-" and the rest upper-cased ("pt_br" → "pt-BR"); the first piece
    // lower-cased ("EN-us" → "en"). No code, an empty one or none found: defaultPromptId.
    std::int64_t promptId(const std::optional<std::string>& language) const;

    // 16 kHz samples per chunk: chunkMelFrames × 160 (the hop, whatever sampleRate says).
    std::int64_t chunkSamples() const { return chunkMelFrames * 160; }

    bool operator==(const NemotronMultilingualStreamingConfig&) const = default;
};

}  // namespace aurivox
