/*
 * Picks the run mode by walking an ordered table of environment variables, and tests separately
 * whether the run is a probe.
 */
#include "app/entry/LaunchDispatch.h"

#include <array>
#include <utility>

namespace mirelo {

LaunchDispatch LaunchDispatch::choose(const platform::foundation::Environment& env) {
    static constexpr std::array<std::pair<const char*, Mode>, 7> order{{
        {"MIRELO_CAPTURE_DOCS", Mode::captureDocs},
        {"MIRELO_PRINT_LOG", Mode::printLog},
        {"MIRELO_SELFCHECK", Mode::selfCheck},
        {"MIRELO_DIARIZE", Mode::diarize},
        {"MIRELO_LIVEDIARIZE", Mode::liveDiarize},
        {"MIRELO_ICONS", Mode::icons},
        {"MIRELO_MLX", Mode::mlx},
    }};
    // With MIRELO_ICONS and MIRELO_MLX both present, the icons entry comes first and decides.
    for (const auto& [name, mode] : order)
        if (auto value = env.value(name)) return {mode, std::move(*value)};
    return {};
}

bool LaunchDispatch::isProbe(const platform::foundation::Environment& env) {
    // Independent of choose(): with MIRELO_CAPTURE_DOCS and MIRELO_SELFCHECK both present, the
    // mode is captureDocs, yet this is true.
    for (const char* name : {"MIRELO_SELFCHECK", "MIRELO_DIARIZE", "MIRELO_MLX", "MIRELO_PRINT_LOG"})
        if (env.contains(name)) return true;
    return false;
}

bool LaunchDispatch::isProbe() {
    static const bool probe = isProbe(platform::foundation::Environment::process());
    return probe;
}

}  // namespace mirelo
