/*
 * Runs parec as a child process that writes raw samples to a file in a temporary folder, then
 * reads that file back once the child has ended. The daemon's count of source outputs tells the
 * constructor when listening has begun.
 */
#include "support/MonitorRecording.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Environment.h"
#include "support/PulseDaemon.h"

namespace mirelo::testing {

using platform::foundation::ChildProcess;

MonitorRecording::MonitorRecording(const PulseDaemon& daemon, const std::string& source, int rate) : rate_(rate) {
    // Counted before the launch, so that streams already open are not mistaken for this one.
    const int before = daemon.sourceOutputCount();
    auto environment = platform::foundation::Environment::process().all();
    environment["PULSE_SERVER"] = daemon.server();
    ChildProcess::Launch launch;
    launch.executable = "/usr/bin/parec";
    launch.arguments = {"-d", source, "--raw", "--format=float32le", "--channels=1", "--rate=" + std::to_string(rate),
                        "--latency-msec=20", (dir_.path() / "heard.raw").string()};
    launch.environment = environment;
    parec_ = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    if (!PulseDaemon::waitFor([&] { return daemon.sourceOutputCount() > before; })) {
        // A throwing constructor never reaches the destructor, so the child has to be ended here.
        parec_->terminate();
        throw std::runtime_error("parec did not start listening to " + source);
    }
}

MonitorRecording::~MonitorRecording() {
    if (parec_) parec_->terminate();
}

std::vector<float> MonitorRecording::stop() {
    if (parec_) {
        parec_->terminate();
        // Reading waits for parec to exit, since it may still be writing its last samples.
        PulseDaemon::waitFor([&] { return !parec_->isRunning(); });
        parec_.reset();
    }
    std::ifstream in(dir_.path() / "heard.raw", std::ios::binary);
    std::vector<float> samples;
    float sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

// Quiet samples between the two ends count too: at 16000 Hz, loud samples at 1600 and 4799 give
// 3200 / 16000 = 0.2 s.
double MonitorRecording::loudSpan(const std::vector<float>& samples, int rate, float threshold) {
    std::ptrdiff_t first = -1, last = -1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) <= threshold) continue;
        if (first < 0) first = static_cast<std::ptrdiff_t>(i);
        last = static_cast<std::ptrdiff_t>(i);
    }
    return first < 0 ? 0.0 : static_cast<double>(last - first + 1) / rate;
}

}  // namespace mirelo::testing
