#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/coreaudio/PulseServerInfo.h"
#include "platform/coreaudio/PulseSource.h"
#include "platform/coreaudio/PulseSourceOutput.h"

namespace mirelo::detail {

// One-shot reads of the audio server for the capture queries: each connects, reads and
// disconnects, answering none when the server cannot be reached or the read fails.
std::optional<std::vector<platform::coreaudio::PulseSource>> readSources();
std::optional<std::vector<platform::coreaudio::PulseSourceOutput>> readSourceOutputs();
std::optional<platform::coreaudio::PulseServerInfo> readServerInfo();
// The source with this index, or with this name; none when absent.
std::optional<platform::coreaudio::PulseSource> readSource(std::uint32_t index);
std::optional<platform::coreaudio::PulseSource> readSource(const std::string& name);
// The index of the server's default source; none when it has none.
std::optional<std::uint32_t> readDefaultSourceIndex();

}  // namespace mirelo::detail
