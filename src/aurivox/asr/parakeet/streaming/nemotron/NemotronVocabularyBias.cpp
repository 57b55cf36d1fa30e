#include "aurivox/asr/parakeet/streaming/nemotron/NemotronVocabularyBias.h"

namespace aurivox {

void NemotronVocabularyBias::resetMatchState() {
    tail_.clear();
    cached_.reset();
}

}  // namespace aurivox
