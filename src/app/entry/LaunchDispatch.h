#pragma once

#include <string>

#include "platform/foundation/Environment.h"

namespace mirelo {

// Which run this is: the normal app, or the diagnostic mode the environment selects. The
// variables are tested by presence, in the order MIRELO_CAPTURE_DOCS, MIRELO_PRINT_LOG,
// MIRELO_SELFCHECK, MIRELO_DIARIZE, MIRELO_LIVEDIARIZE, MIRELO_ICONS, MIRELO_MLX; the first
// present one decides, and its value goes on unchanged (an empty one included).
struct LaunchDispatch {
    enum class Mode { normal, captureDocs, printLog, selfCheck, diarize, liveDiarize, icons, mlx };

    Mode mode = Mode::normal;
    std::string value;

    static LaunchDispatch choose(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());

    // A probe run (MIRELO_SELFCHECK, MIRELO_DIARIZE, MIRELO_MLX or MIRELO_PRINT_LOG present,
    // any value): it never makes the controller. Computed once and kept for the process.
    static bool isProbe();
    static bool isProbe(const platform::foundation::Environment& env);
};

}  // namespace mirelo
