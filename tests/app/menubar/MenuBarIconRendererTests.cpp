/*
 * Checks the menu bar icons in three ways: which level or name gives which step or state, when two
 * requests share one picture, and what single pixels hold. Sharing is read from QIcon::cacheKey,
 * while shapes and colours are read from an icon rendered to an image. Some images have ten pixels
 * per point, so that thin rings can be sampled away from their edges.
 */
#include "app/menubar/MenuBarIconRenderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <cmath>

#include "app/support/SymbolImage.h"

namespace mirelo {
namespace {

using IconState = MenuBarIconRenderer::IconState;

// The channels are 255, 69 and 59. Red is already full, so a lift towards white can be measured
// only in green and blue.
const QColor red(0xFF, 0x45, 0x3B);
const QColor blue(0x15, 0x9B, 0xD7);

// The icon drawn at one pixel per point.
QImage pixels(const QIcon& icon, int width, int height) {
    // The pixel ratio of 1.0 keeps the result at the requested size whatever the screen is. ARGB32
    // is not premultiplied, so a half-transparent pixel still reports its full colour. Asking for
    // a larger size gives more pixels per point.
    return icon.pixmap(QSize(width, height), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A level with the two steps expected for it: transport with 16 steps capped at 15, other with 8
// capped at 7.
struct StepCase {
    float level;
    int transport;
    int other;
};

class PulseSteps : public testing::TestWithParam<StepCase> {};

TEST_P(PulseSteps, QuantiseTheLevelByItsSquareRoot) {
    const StepCase c = GetParam();
    EXPECT_EQ(MenuBarIconRenderer::pulseStep(c.level, 16, 15), c.transport);
    EXPECT_EQ(MenuBarIconRenderer::pulseStep(c.level, 8, 7), c.other);
    // Levels on one step share one frame.
    const float neighbour = std::nextafter(c.level, 0.0f);
    // nextafter gives the closest float in the direction of zero. A level on the lower edge of its
    // step has a neighbour in the step below, where a different frame is right, so the comparison
    // is made only when both share a step.
    if (MenuBarIconRenderer::pulseStep(neighbour, 16, 15) == c.transport) {
        EXPECT_EQ(MenuBarIconRenderer::transportPulse(c.level, red).cacheKey(),
                  MenuBarIconRenderer::transportPulse(neighbour, red).cacheKey());
    }
}

// 0.25 has the root 0.5, which gives 0.5 * 16 = 8 and 0.5 * 8 = 4. Level 1 would give 16 and 8 and
// is capped at 15 and 7, as are larger levels and infinity. Negative levels and NaN give step 0.
INSTANTIATE_TEST_SUITE_P(Levels, PulseSteps,
                         testing::Values(StepCase{0, 0, 0}, StepCase{0.25f, 8, 4}, StepCase{1, 15, 7}, StepCase{4, 15, 7},
                                         StepCase{-1, 0, 0}, StepCase{NAN, 0, 0}, StepCase{INFINITY, 15, 7}));

TEST(MenuBarIconRenderer, StatesReadAndWriteTheirNames) {
    for (const IconState state : {IconState::idle, IconState::armed, IconState::recording})
        EXPECT_EQ(MenuBarIconRenderer::iconState(MenuBarIconRenderer::rawValue(state)), state);
    // Reading is case-sensitive, and an unknown name gives no state at all instead of falling back
    // to idle.
    EXPECT_EQ(MenuBarIconRenderer::iconState("Idle"), std::nullopt);
    EXPECT_EQ(MenuBarIconRenderer::iconState("processing"), std::nullopt);
    EXPECT_EQ(MenuBarIconRenderer::tintHex(QColor(0x15, 0x9B, 0xD7)), "#159BD7");
}

TEST(MenuBarIconRenderer, AnUnchangedPictureIsTheIdenticalIcon) {
    for (const MenuBarIconStyle style : allMenuBarIconStyles)
        for (const IconState state : {IconState::idle, IconState::armed, IconState::recording}) {
            const QIcon first = MenuBarIconRenderer::image(style, state, red);
            EXPECT_FALSE(first.isNull());
            // Equal keys mean that the second call returned a copy of the same icon. An icon drawn
            // again would have a new key even if its pixels were equal.
            EXPECT_EQ(first.cacheKey(), MenuBarIconRenderer::image(style, state, red).cacheKey());
        }
    EXPECT_EQ(MenuBarIconRenderer::transportPulse(0.5f, red).cacheKey(),
              MenuBarIconRenderer::transportPulse(0.5f, red).cacheKey());
    EXPECT_EQ(MenuBarIconRenderer::levelPulse(0.5f, red).cacheKey(), MenuBarIconRenderer::levelPulse(0.5f, red).cacheKey());
    EXPECT_EQ(MenuBarIconRenderer::markPulse(0.5f, red).cacheKey(), MenuBarIconRenderer::markPulse(0.5f, red).cacheKey());
    // Without a pair that must differ, returning one icon for every level would pass the checks
    // above.
    EXPECT_NE(MenuBarIconRenderer::markPulse(0.0f, red).cacheKey(), MenuBarIconRenderer::markPulse(1.0f, red).cacheKey());
}

TEST(MenuBarIconRenderer, IdleAndArmedAreSharedAcrossColoursAndRecordingIsNot) {
    for (const MenuBarIconStyle style : allMenuBarIconStyles) {
        // Idle and armed pictures do not contain the tint, so red and blue must lead to one shared
        // icon. Recording does contain it, so sharing there would show the wrong colour.
        for (const IconState state : {IconState::idle, IconState::armed})
            EXPECT_EQ(MenuBarIconRenderer::image(style, state, red).cacheKey(),
                      MenuBarIconRenderer::image(style, state, blue).cacheKey());
        EXPECT_NE(MenuBarIconRenderer::image(style, IconState::recording, red).cacheKey(),
                  MenuBarIconRenderer::image(style, IconState::recording, blue).cacheKey());
    }
    EXPECT_NE(MenuBarIconRenderer::transportPulse(1, red).cacheKey(), MenuBarIconRenderer::transportPulse(1, blue).cacheKey());
}

TEST(MenuBarIconRenderer, TemplatesAreTheUncolouredPictures) {
    // A mask icon offers only its shape and leaves the colour to the system. Recording pictures
    // carry their own tint and would lose it as masks.
    struct Case {
        MenuBarIconStyle style;
        IconState state;
        bool isMask;
    };
    const Case cases[] = {
        {MenuBarIconStyle::transport, IconState::idle, true},      {MenuBarIconStyle::transport, IconState::armed, true},
        {MenuBarIconStyle::transport, IconState::recording, false}, {MenuBarIconStyle::mark, IconState::idle, true},
        {MenuBarIconStyle::mark, IconState::armed, true},           {MenuBarIconStyle::mark, IconState::recording, false},
        {MenuBarIconStyle::waveform, IconState::idle, true},        {MenuBarIconStyle::waveform, IconState::armed, true},
        {MenuBarIconStyle::waveform, IconState::recording, false},  {MenuBarIconStyle::microphone, IconState::idle, true},
        {MenuBarIconStyle::microphone, IconState::armed, true},     {MenuBarIconStyle::microphone, IconState::recording, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarIconRenderer::image(c.style, c.state, red).isMask(), c.isMask)
            << rawValue(c.style) << "-" << MenuBarIconRenderer::rawValue(c.state);
    EXPECT_FALSE(MenuBarIconRenderer::transportPulse(0.3f, red).isMask());
    EXPECT_FALSE(MenuBarIconRenderer::levelPulse(0.3f, red).isMask());
    EXPECT_FALSE(MenuBarIconRenderer::markPulse(0.3f, red).isMask());
}

TEST(MenuBarIconRenderer, TheStoppedSquareFillsItsRoundedBox) {
    // At 18 by 18 there is one pixel per point. Red is passed in, yet the square must come out
    // black.
    const QImage image = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::transport, IconState::idle, red), 18, 18);
    EXPECT_EQ(image.pixel(9, 9), qRgba(0, 0, 0, 255));
    EXPECT_EQ(image.pixel(4, 4), qRgba(0, 0, 0, 255));
    EXPECT_EQ(image.pixel(13, 13), qRgba(0, 0, 0, 255));
    // Together with the opaque pixels at 4 and 13, the empty ones at 2 and 15 pin the edges of the
    // box to within about a pixel.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 9)), 0);
    // The rounded corner leaves its outermost pixel partly empty.
    EXPECT_LT(qAlpha(image.pixel(3, 3)), 255);
}

TEST(MenuBarIconRenderer, TheArmedRingIsHollow) {
    // Pixel (8, 2) has its middle at (8.5, 2.5), about 6.5 from the centre (9, 9) and so within
    // the stroke. Pixel (6, 9) is about 2.5 away, inside the hole.
    const QImage image = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::transport, IconState::armed, red), 18, 18);
    EXPECT_EQ(qAlpha(image.pixel(9, 9)), 0);
    EXPECT_EQ(qAlpha(image.pixel(6, 9)), 0);
    // The stroke, 2 wide on the radius 6.1: from 5.1 to 7.1 around the centre.
    EXPECT_GT(qAlpha(image.pixel(8, 2)), 200);
    EXPECT_GT(qAlpha(image.pixel(2, 8)), 200);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(image.pixel(8, 2)), 0);
}

TEST(MenuBarIconRenderer, TheRollingGlyphBrightensAndGrowsWithTheLevel) {
    // Ten pixels per point; `above(d)` is the pixel d points above the centre (9, 9).
    const QImage quiet = pixels(MenuBarIconRenderer::transportPulse(0, red), 180, 180);
    const QImage loud = pixels(MenuBarIconRenderer::transportPulse(1, red), 180, 180);
    // Image rows run downwards while d is measured upwards, hence the subtraction from 18. For d =
    // 8.2 the row is (18 - 17.2) * 10 = 8.
    const auto above = [](const QImage& image, double d) {
        return image.pixel(90, static_cast<int>(std::floor((18 - (9 + d)) * 10)));
    };
    // The core: the tint at level 0, lifted 90 % towards white at level 1.
    EXPECT_EQ(quiet.pixel(90, 90), qRgba(0xFF, 0x45, 0x3B, 255));
    const QRgb core = loud.pixel(90, 90);
    EXPECT_EQ(qAlpha(core), 255);
    // 69 + 0.9 * 186 = 236.4 for green; blue likewise comes to 59 + 0.9 * 196 = 235.4.
    EXPECT_NEAR(qGreen(core), 0x45 + 0.9 * (255 - 0x45), 2);
    EXPECT_NEAR(qBlue(core), 0x3B + 0.9 * (255 - 0x3B), 2);
    // Level 0: the halo to 6.8 at alpha 0.16, the ring around 7.3 at 0.1, nothing beyond 7.9.
    EXPECT_NEAR(qAlpha(above(quiet, 6.4)), 0.16 * 255, 3);
    // 7.4 lies beyond the halo's edge at 6.8, so the ring alone gives the alpha: 0.1 * 255 = 25.5.
    EXPECT_NEAR(qAlpha(above(quiet, 7.4)), 0.1 * 255, 3);
    EXPECT_EQ(qAlpha(above(quiet, 8.2)), 0);
    // Level 1: the halo reaches 7.7 at 0.42, the ring has moved out to 8.5 at 0.65.
    EXPECT_NEAR(qAlpha(above(loud, 7.4)), 0.42 * 255, 3);
    // 8.3 lies beyond the halo's edge at 7.7, so the two alphas do not mix and the ring alone
    // gives 0.65 * 255, about 166.
    EXPECT_NEAR(qAlpha(above(loud, 8.3)), 0.65 * 255, 3);
    // The still recording picture is the level-0 frame's drawing.
    EXPECT_EQ(pixels(MenuBarIconRenderer::image(MenuBarIconStyle::transport, IconState::recording, red), 180, 180), quiet);
}

TEST(MenuBarIconRenderer, IdleMarkAndWaveformAreDimmedAndTheMicrophoneIsNot) {
    // Edge pixels are only partly covered and look fainter, so the maximum is what tells the
    // opacity of the whole drawing. Dimming to 0.45 gives 0.45 * 255, about 115.
    const auto strongestAlpha = [](const QImage& image) {
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        return strongest;
    };
    const QImage idleMark = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::mark, IconState::idle, red), 36, 32);
    const QImage armedMark = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::mark, IconState::armed, red), 36, 32);
    EXPECT_EQ(strongestAlpha(armedMark), 255);
    EXPECT_NEAR(strongestAlpha(idleMark), 0.45 * 255, 2);
    const QImage idleWave = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::waveform, IconState::idle, red), 40, 30);
    EXPECT_NEAR(strongestAlpha(idleWave), 0.45 * 255, 2);
    const QImage idleMic = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::microphone, IconState::idle, red), 30, 30);
    EXPECT_EQ(strongestAlpha(idleMic), 255);
    // The outline "mic" draws less than the filled one.
    const auto drawn = [](const QImage& image) {
        // Counts pixels that are more than half opaque, so that faint smoothed edges hardly sway
        // the comparison.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    };
    const QImage armedMic = pixels(MenuBarIconRenderer::image(MenuBarIconStyle::microphone, IconState::armed, red), 30, 30);
    EXPECT_LT(drawn(idleMic), drawn(armedMic));
}

TEST(MenuBarIconRenderer, TheMarkLiftsItsWaveTowardsWhite) {
    // The bar (at y 12 to 14.2, y up) keeps the tint; the middle wave bar lifts by 0.85.
    const QImage loud = pixels(MenuBarIconRenderer::markPulse(1, red), 18, 16);
    // Row 3 from the top of a 16-point picture covers y from 12 to 13 counted upwards, which is
    // inside the bar.
    const QRgb bar = loud.pixel(9, 3);
    EXPECT_EQ(bar, qRgba(0xFF, 0x45, 0x3B, 255));
    const QRgb wave = loud.pixel(6, 11);
    EXPECT_EQ(qAlpha(wave), 255);
    // 69 + 0.85 * 186 = 227.1.
    EXPECT_NEAR(qGreen(wave), 0x45 + 0.85 * (255 - 0x45), 2);
    // The same wave pixel at level 0 is the plain tint, so the lift comes from the level and not
    // from the drawing.
    const QImage quiet = pixels(MenuBarIconRenderer::markPulse(0, red), 18, 16);
    EXPECT_EQ(quiet.pixel(6, 11), qRgba(0xFF, 0x45, 0x3B, 255));
}

TEST(MenuBarIconRenderer, TheMicrophoneSymbolsAreDrawn) {
    // The name is added to each message, since a failure inside the loop would not otherwise say
    // which symbol it was.
    for (const char* name : {"mic", "mic.fill", "waveform"}) {
        EXPECT_TRUE(SymbolImage::exists(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(SymbolImage::image(QString::fromLatin1(name), 15, QFont::Normal, Qt::black).isNull()) << name;
    }
}

}  // namespace
}  // namespace mirelo
