#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mirelo::testing {

// Test audio made and measured with Debian's command-line tools (sox, ffmpeg, ffprobe), so
// what the code under test writes is checked by an independent decoder.
namespace AudioTools {

// Speech recordings shipped by alsa-utils (48 kHz, mono, 16-bit WAV).
std::filesystem::path speech(const std::string& name = "Front_Center.wav");

// Runs a shell command; throws std::runtime_error with its output when it fails.
void run(const std::string& command);
// Runs a shell command and returns its standard output; throws when it fails.
std::string capture(const std::string& command);
// A path quoted for the shell.
std::string quoted(const std::filesystem::path& path);

// `sox -n` synthesis into `path`: for example tone(p, 48000, 1, 10, "sine 440 vol 0.3").
void synth(const std::filesystem::path& path, int rate, int channels, double seconds, const std::string& effect,
           const std::string& encoding = "-b 16");

// espeak-ng speech of `text` in `voice` ("en+m3", "en+f4", ...), written to `path` as a mono
// 16-bit WAV at `rate` (resampled with sox). Different voices give voices far apart, for
// diarization and matching tests; the words themselves are not meant to be recognised.
void speak(const std::filesystem::path& path, const std::string& text, const std::string& voice = "en",
           int rate = 16000);

// The phrases spoken one after another by speak(), with `pauseSeconds` of silence between
// them (none before the first or after the last).
void speakWithPauses(const std::filesystem::path& path, const std::vector<std::string>& phrases, double pauseSeconds,
                     const std::string& voice = "en", int rate = 16000);

// ffprobe's view of the first audio stream.
double probeDuration(const std::filesystem::path& path);
std::string probeCodec(const std::filesystem::path& path);
int probeChannels(const std::filesystem::path& path);
int probeSampleRate(const std::filesystem::path& path);

// The first channel of the file, decoded by ffmpeg to 32-bit float at `rate`.
std::vector<float> decodeFirstChannel(const std::filesystem::path& path, int rate);
// Root mean square of samples[from·rate, to·rate).
double rms(const std::vector<float>& samples, int rate, double fromSeconds, double toSeconds);
// The moments (in seconds, to a sixteenth of a millisecond) at which a sound begins in the
// file's first channel: each sample louder than `loud` more than `apartSeconds` after the last
// such sample.
std::vector<double> onsets(const std::filesystem::path& path, float loud = 0.1f, double apartSeconds = 0.5);

}  // namespace AudioTools

}  // namespace mirelo::testing
