/*
 * Chains ten tone-and-silence pairs into one sox command, runs it, and decodes the resulting WAV
 * into samples.
 */
#include "ToneBlock.h"

#include <string>

#include "support/AudioTools.h"

namespace aurivox::bench {

std::vector<float> toneCodedBlock(const std::filesystem::path& folder) {
    namespace AudioTools = mirelo::testing::AudioTools;
    const std::filesystem::path block = folder / "block.wav";
    std::string command = "sox -n -r 16000 -c 1 -e floating-point -b 32 " + AudioTools::quoted(block);
    for (int i = 0; i < 10; ++i) {
        // The ten tokens all differ: i = 5 gives 35 % 31 = 4, token 125, 1250 Hz. The highest
        // tone, 7250 Hz at i = 4, stays below the 8 kHz Nyquist limit.
        const int token = 25 * (1 + (i * 7) % 31);
        command += std::string(i == 0 ? "" : " :") + " synth 0.4 sine " + std::to_string(token * 10) +
                   " vol 0.5 : synth 1.6 sine 1000 vol 0";
    }
    AudioTools::run(command);
    return AudioTools::decodeFirstChannel(block, 16000);
}

}  // namespace aurivox::bench
