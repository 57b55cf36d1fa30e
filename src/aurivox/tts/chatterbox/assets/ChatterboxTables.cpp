/*
 * Loads the embedding tables and voice of either Chatterbox engine from tensor files and checks
 * their dimensions against that engine's constants. Loading and checking are separate steps: the
 * load functions accept tensors of any consistent shape, and validate or validateWisp must run
 * before code relies on the sizes. Both validators finish with the same voice rules.
 */
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"

#include "aurivox/tts/chatterbox/ChatterboxConstants.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/assets/detail/SafetensorsFile.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"

namespace aurivox {

namespace {

// The voice rules both engines share, with the width of their conditioning rows.
void validateVoice(const ChatterboxTables::Voice& voice, std::int64_t hiddenSize) {
    // Two mel frames go with each prompt token, so 150 tokens need exactly 300 rows, and the
    // 1000-row limit allows at most 500 tokens.
    const auto promptFrames = static_cast<std::int64_t>(voice.promptTokens.size()) * 2;
    if (voice.condEmb.cols != hiddenSize || voice.promptFeat.cols != 80 || voice.promptFeat.rows > 1000 ||
        voice.promptFeat.rows != promptFrames || voice.embedding.size() != 192)
        throw ChatterboxError::malformedAsset("voice dimensions mismatch");
}

}  // namespace

ChatterboxTables ChatterboxTables::load(const std::filesystem::path& tablesURL) {
    // The file object lives only for this call; table() returns copied values, so the result does
    // not depend on it.
    const detail::SafetensorsFile file(tablesURL);
    ChatterboxTables tables;
    tables.textEmb = file.table("text_emb");
    tables.speechEmb = file.table("speech_emb");
    tables.textPos = file.table("text_pos_emb");
    tables.speechPos = file.table("speech_pos_emb");
    return tables;
}

ChatterboxTables::Wisp ChatterboxTables::loadWisp(const std::filesystem::path& tablesURL) {
    const detail::SafetensorsFile file(tablesURL);
    Wisp tables;
    tables.textEmb = file.table("text_emb");
    tables.speechEmb = file.table("speech_emb");
    return tables;
}

ChatterboxTables::Voice ChatterboxTables::loadVoice(const std::filesystem::path& voiceURL) {
    const detail::SafetensorsFile file(voiceURL);
    Voice voice;
    voice.condEmb = file.table("t3_cond_emb");
    voice.promptFeat = file.table("prompt_feat");
    voice.promptTokens = file.int32Values("prompt_token");
    // Only the values are kept, so shapes [192] and [1, 192] load alike; validateVoice checks the
    // length.
    voice.embedding = file.table("embedding").values;
    return voice;
}

void ChatterboxTables::validate(const ChatterboxTables& tables, const Voice& voice) {
    namespace C = ChatterboxConstants;
    // Widths must match exactly, while row counts are minimums: extra rows are harmless, but a
    // missing one would leave a token id or position without an embedding.
    const auto wide = [](const Table& table) { return table.cols == C::hiddenSize; };
    if (!wide(tables.textEmb) || !wide(tables.speechEmb) || !wide(tables.textPos) || !wide(tables.speechPos) ||
        tables.textEmb.rows < C::textVocabSize || tables.speechEmb.rows < C::outputVocabSize ||
        tables.textPos.rows < C::prefillLength || tables.speechPos.rows < C::maxContext)
        throw ChatterboxError::malformedAsset("tables dimensions mismatch");
    validateVoice(voice, C::hiddenSize);
}

void ChatterboxTables::validateWisp(const Wisp& tables, const Voice& voice) {
    namespace W = ChatterboxWispConstants;
    // Same rule as the multilingual check, without position tables and with the Wisp constants.
    if (tables.textEmb.cols != W::hiddenSize || tables.speechEmb.cols != W::hiddenSize ||
        tables.textEmb.rows < W::textVocabSize || tables.speechEmb.rows < W::outputVocabSize)
        throw ChatterboxError::malformedAsset("tables dimensions mismatch");
    validateVoice(voice, W::hiddenSize);
}

}  // namespace aurivox
