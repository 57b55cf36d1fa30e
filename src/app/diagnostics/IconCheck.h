#pragma once

#include <QIcon>
#include <QImage>

#include <array>
#include <iostream>
#include <string>

#include "platform/foundation/Environment.h"

namespace mirelo {

// The icon sheet: every style of the status icon in a row, with the stopped and armed still
// pictures and the recording glyph at six input levels in the columns, each drawn large
// (inked white when the picture is a mask, so it shows on the dark sheet) and at its own
// status-bar size beneath. Written as one PNG at the path (a leading tilde expanded; the
// folder must exist; a file there is replaced), at twice the sheet's size in points.
//
// Prints exactly one line: "✓ wrote <path>" and status 0, or "✗ ..." and status 1. Needs a
// Qt GUI application; main thread only (the status icons' cache has no lock).
class IconCheck {
public:
    // The levels of the recording glyph's columns.
    static constexpr std::array<float, 6> levels{0.0f, 0.08f, 0.25f, 0.5f, 0.8f, 1.0f};
    static constexpr double width = 1066;
    static constexpr double rowHeight = 124;
    static constexpr double headerHeight = 54;
    static constexpr double scale = 2;

    struct Options {
        std::ostream* out = &std::cout;
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
    };

    static int perform(const std::string& path);
    static int perform(const std::string& path, Options options);

    // The sheet itself, 1066 × (124 × styles + 54) points.
    static QImage sheet();
    // A picture that shows on a dark background: a mask comes back as a white picture of its
    // shape (drawn when asked for); any other picture unchanged.
    static QIcon inked(const QIcon& icon);
    // The header label of a level column: the level × 100 in single precision, truncated, and "%".
    static std::string levelLabel(float level);
};

}  // namespace mirelo
