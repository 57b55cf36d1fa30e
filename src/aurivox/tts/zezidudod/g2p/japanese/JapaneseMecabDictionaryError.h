#pragma once

#include <string>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"

namespace aurivox {

// A MeCab dictionary file that is malformed, or whose context counts disagree with matrix.bin.
// It is the engine's modelNotLoaded case carrying the message (so what() is that case's
// description); message() is the bare text, e.g. "MeCab char.bin is truncated".
class JapaneseMecabDictionaryError : public ZeziduDodError {
public:
    explicit JapaneseMecabDictionaryError(std::string message);

    const std::string& message() const { return text(); }
};

}  // namespace aurivox
