/*
 * Runs the icon check on a path, reads back the PNG it wrote and judges it by sampling rectangles
 * of pixels. The fixture gives the check a string stream and an environment whose HOME is a
 * temporary folder, so a test sees both the printed line and the file. extremes() reduces a
 * rectangle to its brightest, darkest and reddest pixel, which tells light text, dark glyphs and
 * tinted glyphs apart without comparing whole images. The other tests cover the level labels, a
 * missing folder and an existing file.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/diagnostics/IconCheck.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"
#include "support/qt/TestArtefacts.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::FixedEnvironment;
namespace fs = std::filesystem;

namespace {

// Pixels per point: the sheet of 1066 by 550 points is an image of 2132 by 1100 pixels.
constexpr int scale = 2;
constexpr double sheetHeight = 550;

// The brightest and darkest grey of a rectangle given in points from the sheet's top left.
struct Extremes {
    // The start values are the opposite ends of the range, so the first pixel read replaces both.
    int brightest = 0;
    int darkest = 255;
    QColor reddest;
};

// Brightness is read from the red channel alone, which equals the grey value only where a pixel is
// untinted. The right and bottom edges are exclusive: x 118 and width 60 cover pixel columns 236
// to 355.
Extremes extremes(const QImage& image, double x, double top, double width, double height) {
    Extremes result;
    // Below zero, so that a rectangle of pure greys, whose difference is 0, still yields a colour.
    int bestRed = -1;
    for (int py = static_cast<int>(top * scale); py < static_cast<int>((top + height) * scale); ++py) {
        for (int px = static_cast<int>(x * scale); px < static_cast<int>((x + width) * scale); ++px) {
            const QColor c = image.pixelColor(px, py);
            result.brightest = std::max(result.brightest, c.red());
            result.darkest = std::min(result.darkest, c.red());
            if (c.red() - c.green() > bestRed) {
                bestRed = c.red() - c.green();
                result.reddest = c;
            }
        }
    }
    return result;
}

class IconSheet : public ::testing::Test {
protected:
    int run(const std::string& path) {
        IconCheck::Options options;
        options.out = &out;
        options.environment = &environment;
        return IconCheck::perform(path, options);
    }

    TempDir temp;
    // Built from temp, so it has to stay declared after it.
    FixedEnvironment environment{{"HOME", temp.path().string()}};
    std::ostringstream out;
};

TEST(IconCheckLabels, LevelsAreLabelledInSinglePrecision) {
    std::vector<std::string> labels;
    for (const float level : IconCheck::levels) labels.push_back(IconCheck::levelLabel(level));
    EXPECT_EQ(labels, (std::vector<std::string>{"0%", "8%", "25%", "50%", "80%", "100%"}));
}

TEST_F(IconSheet, TheSheetHoldsEveryStyleWithWhiteLargeCopiesAndLabelsInTheirShades) {
    EXPECT_EQ(run("~/icons.png"), 0);
    const fs::path file = temp / "icons.png";
    EXPECT_EQ(out.str(), "✓ wrote " + file.string() + "\n");
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1066 * scale, 550 * scale));
    mirelo::test::TestArtefacts::keep(image, "diagnostics", "icon-sheet");

    // The background, away from everything drawn.
    EXPECT_EQ(image.pixelColor(4, 4).rgb(), qRgb(33, 33, 33));
    // Header labels 34 points below the top: the still states and "Recording" in white at 80 %,
    // the levels at 55 %, over the background's grey.
    const auto shade = [](double alpha) { return static_cast<int>(std::lround((0.13 + alpha * 0.87) * 255)); };
    for (int column = 0; column < 8; ++column) {
        // The brightest pixel approximates the text's own shade: 0.8 gives (0.13 + 0.696) * 255,
        // rounded to 211, and 0.55 gives 155.
        const Extremes label = extremes(image, 118 + 116 * column, 34 - 16, 60, 16);
        EXPECT_NEAR(label.brightest, shade(column < 3 ? 0.8 : 0.55), 6) << "column " << column;
    }
    // Row labels in white at 85 %.
    EXPECT_NEAR(extremes(image, 14, sheetHeight - (sheetHeight - 54 - 124 + 62) - 16, 90, 16).brightest, shade(0.85), 6);

    for (int row = 0; row < 4; ++row) {
        // Rows are laid out from the sheet's bottom edge, while extremes() counts from the top.
        // Row 0 has bottom 372, so its large copy starts at 64 and its small one at 160.
        const double bottom = sheetHeight - 54 - 124 * (row + 1);
        const double largeTop = sheetHeight - (bottom + 24) - 90;
        const double smallTop = sheetHeight - bottom - 18;
        // Stopped and armed: masks, inked white (in the glyph's own opacity) when large, dark as
        // they are when small.
        for (int column = 0; column < 2; ++column) {
            const double x = 118 + 116 * column;
            const Extremes large = extremes(image, x, largeTop, 90, 90);
            EXPECT_GE(large.brightest, 120) << "row " << row << " column " << column;
            EXPECT_LE(large.reddest.red() - large.reddest.green(), 2) << "untinted";
            // The background is 33, so a value under 25 has to come from ink darker than the sheet
            // itself.
            EXPECT_LT(extremes(image, x + 36, smallTop, 18, 18).darkest, 25) << "row " << row << " column " << column;
        }
        // The recording columns keep the tint in both copies.
        for (int column = 2; column < 8; ++column) {
            const double x = 118 + 116 * column;
            const QColor large = extremes(image, x, largeTop, 90, 90).reddest;
            const QColor small = extremes(image, x + 36, smallTop, 18, 18).reddest;
            EXPECT_GT(large.red() - large.green(), 20) << "row " << row << " column " << column;
            EXPECT_GT(small.red() - small.green(), 20) << "row " << row << " column " << column;
        }
    }
}

TEST_F(IconSheet, AMissingFolderIsNotCreatedAndFailsWithStatusOne) {
    const fs::path file = temp / "absent" / "icons.png";
    EXPECT_EQ(run(file.string()), 1);
    const std::string printed = out.str();
    EXPECT_TRUE(printed.starts_with("✗ ")) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_FALSE(fs::exists(temp / "absent"));
}

TEST_F(IconSheet, AnExistingFileIsOverwritten) {
    const fs::path file = temp / "icons.png";
    // 4 MiB, more than the sheet's PNG takes: bytes left over from the old file would keep the
    // size from dropping below it.
    platform::foundation::FileIO::write(file, std::string(4 << 20, 'x'));
    EXPECT_EQ(run(file.string()), 0);
    const std::string written = platform::foundation::FileIO::read(file);
    EXPECT_TRUE(written.starts_with("\x89PNG"));
    EXPECT_LT(written.size(), 4u << 20) << "replaced, not appended to";
}

}  // namespace
