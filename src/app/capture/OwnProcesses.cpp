#include "app/capture/OwnProcesses.h"

#include <unistd.h>

#include <string>
#include <system_error>
#include <utility>

#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/Bundle.h"

namespace mirelo {

using platform::appkit::NSWorkspace;

OwnProcesses OwnProcesses::ofThisProgram() {
    return OwnProcesses(platform::foundation::Bundle::executablePath().value_or(std::filesystem::path()),
                        static_cast<int>(::getpid()));
}

OwnProcesses::OwnProcesses(std::filesystem::path program, int processId)
    : program_(std::move(program)), processId_(processId) {
    std::error_code error;
    if (auto canonical = std::filesystem::weakly_canonical(program_, error); !error) program_ = std::move(canonical);
}

bool OwnProcesses::includes(int processId) const {
    return processId == processId_ || (processId > 0 && runsTheProgram(processId));
}

bool OwnProcesses::runsTheProgram(int processId) const {
    if (program_.empty()) return false;
    // The same file, by name or (through a link or another name for it) by identity. A copy
    // elsewhere is another program.
    if (NSWorkspace::executableURL(processId) == program_) return true;
    std::error_code error;
    return std::filesystem::equivalent(program_, "/proc/" + std::to_string(processId) + "/exe", error) && !error;
}

}  // namespace mirelo
