/*
 * Builds the base error from the engine's modelNotLoaded case, moving the message into it.
 */
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionaryError.h"

#include <utility>

namespace aurivox {

JapaneseMecabDictionaryError::JapaneseMecabDictionaryError(std::string message)
    : ZeziduDodError(ZeziduDodError::modelNotLoaded(std::move(message))) {}

}  // namespace aurivox
