/*
 * Builds command lines for sox, espeak-ng, ffprobe and ffmpeg and turns their results into files,
 * values or samples. Commands wanted for their effect go through run(), which puts both output
 * streams into its exception; commands wanted for their output go through capture(), which drops
 * standard error so that only the data comes back. Paths pass through quoted(), while effect and
 * encoding strings are inserted bare so that the shell splits them into words. Intermediate speech
 * files lie beside the target, named after it.
 */
#include "support/AudioTools.h"

#include <cmath>
#include <optional>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace mirelo::testing::AudioTools {

std::filesystem::path speech(const std::string& name) { return std::filesystem::path("/usr/share/sounds/alsa") / name; }

std::string quoted(const std::filesystem::path& path) {
    std::string text = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string capture(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string output;
    char buffer[65536];
    // Appending by length keeps NUL bytes, which decoded audio is full of. Reading to the end
    // before pclose() lets a command finish that writes more than the pipe holds.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    // This is the wait status rather than the exit code: on Linux an exit code of 1 shows as 256.
    if (status != 0) throw std::runtime_error("command failed (" + std::to_string(status) + "): " + command);
    return output;
}

void run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (::pclose(pipe) != 0) throw std::runtime_error("command failed: " + command + "\n" + output);
}

void synth(const std::filesystem::path& path, int rate, int channels, double seconds, const std::string& effect,
           const std::string& encoding) {
    run("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " " + encoding + " " + quoted(path) +
        " synth " + std::to_string(seconds) + " " + effect);
}

void speak(const std::filesystem::path& path, const std::string& text, const std::string& voice, int rate) {
    const std::filesystem::path raw = path.string() + ".espeak.wav";
    // The -- ends the options, so a text that begins with a dash is spoken and not parsed.
    run("espeak-ng -v " + quoted(std::filesystem::path(voice)) + " -w " + quoted(raw) + " -- " +
        quoted(std::filesystem::path(text)));
    run("sox " + quoted(raw) + " -r " + std::to_string(rate) + " -c 1 -b 16 " + quoted(path));
    std::filesystem::remove(raw);
}

void speakWithPauses(const std::filesystem::path& path, const std::vector<std::string>& phrases, double pauseSeconds,
                     const std::string& voice, int rate) {
    const std::filesystem::path pause = path.string() + ".pause.wav";
    // The silence is a tone at volume 0, made at the phrases' rate and in mono because sox joins
    // only inputs whose rate and channel count agree.
    synth(pause, rate, 1, pauseSeconds, "sine 440 vol 0");
    std::vector<std::filesystem::path> parts;
    std::string command = "sox";
    // Three phrases give the inputs phrase0, pause, phrase1, pause, phrase2; the one pause file is
    // named again for each gap.
    for (size_t i = 0; i < phrases.size(); ++i) {
        if (i > 0) {
            command += " ";
            command += quoted(pause);
        }
        parts.push_back(path.string() + ".phrase" + std::to_string(i) + ".wav");
        speak(parts.back(), phrases[i], voice, rate);
        command += " ";
        command += quoted(parts.back());
    }
    run(command + " " + quoted(path));
    std::filesystem::remove(pause);
    for (const auto& part : parts) std::filesystem::remove(part);
}

namespace {
std::string probe(const std::filesystem::path& path, const std::string& entry) {
    // These options print the bare value without its key or section lines. If no value comes back,
    // the numeric probes throw from std::stod or std::stoi.
    std::string text = capture("ffprobe -v error -select_streams a:0 -show_entries stream=" + entry +
                               " -of default=noprint_wrappers=1:nokey=1 " + quoted(path));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}
}  // namespace

double probeDuration(const std::filesystem::path& path) { return std::stod(probe(path, "duration")); }
std::string probeCodec(const std::filesystem::path& path) { return probe(path, "codec_name"); }
int probeChannels(const std::filesystem::path& path) { return std::stoi(probe(path, "channels")); }
int probeSampleRate(const std::filesystem::path& path) { return std::stoi(probe(path, "sample_rate")); }

std::vector<float> decodeFirstChannel(const std::filesystem::path& path, int rate) {
    // The bar in the pan filter is escaped because the command passes through the shell, which
    // would otherwise start a pipeline there.
    const std::string bytes =
        capture("ffmpeg -v error -i " + quoted(path) + " -af pan=mono\\|c0=c0 -ar " + std::to_string(rate) + " -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

double rms(const std::vector<float>& samples, int rate, double fromSeconds, double toSeconds) {
    // Both ends are clamped: a negative time counts as 0 and the end stops at the last sample. At
    // 16000 Hz, 0.5 to 1.0 s covers samples 8000 to 15999; an empty range gives 0 instead of
    // dividing by zero.
    const auto from = static_cast<std::size_t>(std::max(0.0, fromSeconds * rate));
    const auto to = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, toSeconds * rate)));
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

std::vector<double> onsets(const std::filesystem::path& path, float loud, double apartSeconds) {
    const int rate = 16000;
    const auto samples = decodeFirstChannel(path, rate);
    const auto apart = static_cast<std::size_t>(apartSeconds * rate);
    std::vector<double> found;
    std::optional<std::size_t> lastLoud;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) <= loud) continue;
        // The gap is measured from the last loud sample, not from the last onset, so a long sound
        // counts once. With 0.5 s (8000 samples), loud samples at 1000, 5000 and 12000 give one
        // onset; the next at 21000 is 9000 later and adds one at 1.3125 s.
        if (!lastLoud || i - *lastLoud > apart) found.push_back(static_cast<double>(i) / rate);
        lastLoud = i;
    }
    return found;
}

}  // namespace mirelo::testing::AudioTools
