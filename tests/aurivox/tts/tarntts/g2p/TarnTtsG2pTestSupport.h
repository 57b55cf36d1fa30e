#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"

namespace aurivox::testing {

// The generated test lexicon and auxiliary file (make_tarntts_g2p_fixtures.py).
inline std::filesystem::path g2pFixtures() { return std::filesystem::path(AURIVOX_TARNTTS_G2P_FIXTURES); }

// A converter over them, made once per process.
inline const TarnTtsG2p& fixtureG2p() {
    static const TarnTtsG2p g2p(g2pFixtures() / "lexicon.tsv.zz", g2pFixtures() / "aux.json");
    return g2p;
}

// espeak-ng's phonemes of a word of the test lexicon, or of a letter's name.
inline std::string ipa(const std::string& word) {
    static const platform::foundation::Json words = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(g2pFixtures() / "ipa.json"));
    static const platform::foundation::Json aux = platform::foundation::JsonText::parse(
        platform::foundation::FileIO::read(g2pFixtures() / "aux.json"));
    if (words.contains(word)) return words.at(word).get<std::string>();
    return aux.at("letters").at(word).get<std::string>();
}

// The bytes as one raw DEFLATE stream (Python's zlib, no header), written to `file`.
inline void writeDeflated(const std::filesystem::path& file, std::string_view bytes) {
    using mirelo::testing::AudioTools::quoted;
    const std::filesystem::path plain = file.string() + ".plain";
    platform::foundation::FileIO::write(plain, bytes);
    mirelo::testing::AudioTools::run(
        "/usr/bin/python3 -c 'import sys, zlib; c = zlib.compressobj(9, zlib.DEFLATED, -15); "
        "data = open(sys.argv[1], \"rb\").read(); open(sys.argv[2], \"wb\").write(c.compress(data) + c.flush())' " +
        quoted(plain) + " " + quoted(file));
}

}  // namespace aurivox::testing
