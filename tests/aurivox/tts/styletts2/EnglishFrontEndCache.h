#pragma once

#include <filesystem>
#include <string>

#include "aurivox/tts/g2p/G2PTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"

namespace aurivox::testing {

// The English front end that the StyleTTS 2 and Plivet managers share, in a synthesis cache of
// the test's own (XDG_CACHE_HOME; CI cleared): the generated G2P bundles with the scripted
// decoder, which gives a word of n letters the ids 5, 9, ..., 1 + 4n, named after IPA symbols
// below, and a small lexicon.
struct EnglishFrontEndCache {
    static constexpr const char* lexicon =
        R"({"lower": {"hello": ["h", "ə", "l", "O"], "ba": ["b", "a"], "bab": ["b", "a", "b"],
                      "baba": ["b", "a", "b", "a"]},
            "caseSensitive": {"A": ["A"], "I": ["I"]}})";

    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
    mirelo::testing::ScopedEnv ci{"CI", std::nullopt};
    std::filesystem::path root = temp / "cache" / "aurivox" / "Models";
    std::filesystem::path kokoro = root / "kokoro";

    // The scripted G2P's phonemes of a word: k æ t ɪ ŋ for "cat", "catin".
    static std::string g2pPhonemes(std::size_t letters) {
        static const char* names[] = {"k", "æ", "t", "ɪ", "ŋ", "s"};
        std::string out;
        for (std::size_t i = 0; i < letters; ++i) out += names[i % 6];
        return out;
    }

    void placeG2P() {
        std::filesystem::create_directories(kokoro);
        for (const char* bundle : {"english/G2PEncoder.mlmodelc", "english/scripted/G2PDecoder.mlmodelc"}) {
            const std::filesystem::path source = g2pModels(bundle);
            std::filesystem::remove_all(kokoro / source.filename());
            std::filesystem::copy(source, kokoro / source.filename(), std::filesystem::copy_options::recursive);
        }
        platform::foundation::FileIO::write(kokoro / "g2p_vocab.json", vocab());
    }

    void placeLexicon(const std::string& text = lexicon) {
        std::filesystem::create_directories(kokoro);
        platform::foundation::FileIO::write(kokoro / "us_lexicon_cache.json", text);
    }

    static std::string vocab() {
        platform::foundation::Json json = {{"grapheme_to_id", platform::foundation::Json::object()},
                                           {"id_to_phoneme", platform::foundation::Json::object()}};
        for (char c = 'a'; c <= 'z'; ++c) json["grapheme_to_id"][std::string(1, c)] = 20 + (c - 'a');
        for (std::size_t i = 0; i < 60; ++i) {
            json["id_to_phoneme"][std::to_string(5 + 4 * i)] = g2pPhonemes(i + 1).substr(g2pPhonemes(i).size());
        }
        return json.dump();
    }
};

}  // namespace aurivox::testing
