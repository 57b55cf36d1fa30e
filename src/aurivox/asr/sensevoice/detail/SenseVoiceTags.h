#pragma once

#include <string>

#include "aurivox/asr/sensevoice/SenseVoiceTranscription.h"

namespace aurivox::detail {

// The tag pieces SenseVoice writes ahead of its text ("<|en|>", "<|Speech|>", ...) split off
// a decoded text. A pure function.
struct SenseVoiceTags {
    SenseVoiceTags() = delete;

    // tags: the inner text of every "<|...|>" piece (no vertical bar inside) in order; text:
    // the rest with those pieces removed, trimmed of spaces and tabs; language: the first tag
    // that is one of "zh", "en", "yue", "ja", "ko", "nospeech", else the first tag, else none.
    static SenseVoiceTranscription split(const std::string& raw);
};

}  // namespace aurivox::detail
