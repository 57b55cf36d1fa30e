#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace mirelo {

// Where a call's system track begins, in seconds from the first sample of the microphone track
// of the same capture, as measured while the capture runs. It is kept in the capture folder
// beside the two capture files ("system-offset.json"), written again whenever the measure
// improves, so that a capture cut off by a crash or a kill still lines its two tracks up when
// it is taken up again; a capture without the file lines them up from their starts.
//
// Blocking file work on the calling thread; no state.
class SystemTrackOffset {
public:
    static constexpr std::string_view fileName = "system-offset.json";

    // Replaces the folder's file atomically; a failure is ignored (the last one written stays).
    static void save(const std::filesystem::path& folder, double seconds);
    // The folder's offset; none when there is no file, or it does not read as one.
    static std::optional<double> load(const std::filesystem::path& folder);
};

}  // namespace mirelo
