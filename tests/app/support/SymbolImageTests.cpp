/*
 * Renders symbols by name into images and judges them by their pixels, without stored reference
 * pictures. Most checks count drawn pixels with opaquePixels and compare two renderings, so they
 * hold whatever the exact shapes are.
 */
#include "app/support/SymbolImage.h"

#include <gtest/gtest.h>

namespace mirelo {
namespace {

// Counts every pixel with some alpha, so the soft edges of a stroke are included.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++count;
    return count;
}

class SymbolImageByName : public ::testing::TestWithParam<const char*> {};

TEST_P(SymbolImageByName, DrawsInItsColourOnATransparentGround) {
    const QString name = QString::fromLatin1(GetParam());
    ASSERT_TRUE(SymbolImage::exists(name));
    const QImage image = SymbolImage::image(name, 12, QFont::DemiBold, Qt::red, 2.0);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    // Pixels, not points: size 12 at a device pixel ratio of 2.0 gives 24 rows.
    EXPECT_EQ(image.height(), 24);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    const int drawn = opaquePixels(image);
    EXPECT_GT(drawn, 10);
    EXPECT_LT(drawn, image.width() * image.height());
    // Every drawn pixel is the given colour (premultiplied, so compare the hue).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Partly covered edge pixels are passed over, because premultiplied storage rounds
            // their channels and the exact red may not come back.
            if (qAlpha(pixel) == 255) {
                EXPECT_EQ(pixel, qRgb(255, 0, 0));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(OverlaySymbols, SymbolImageByName,
                         ::testing::Values("waveform", "flag.checkered", "number", "questionmark", "chevron.left",
                                         "chevron.right", "xmark"));

TEST(SymbolImage, AnUnknownNameGivesAnEmptyImage) {
    EXPECT_FALSE(SymbolImage::exists("no.such.symbol"));
    EXPECT_EQ(SymbolImage::layerCount("no.such.symbol"), 0);
    EXPECT_TRUE(SymbolImage::image("no.such.symbol", 12, QFont::Normal, Qt::black).isNull());
}

TEST(SymbolImage, HeavierWeightsDrawHeavierStrokes) {
    const auto light = opaquePixels(SymbolImage::image("xmark", 18, QFont::Light, Qt::black));
    const auto bold = opaquePixels(SymbolImage::image("xmark", 18, QFont::Bold, Qt::black));
    EXPECT_GT(bold, light);
}

TEST(SymbolImage, WaveformLayersDimOneByOne) {
    const int layers = SymbolImage::layerCount("waveform");
    // With a single layer, darkening it would leave nothing drawn and the last check couldn't
    // hold.
    ASSERT_GT(layers, 1);
    const QImage lit = SymbolImage::image("waveform", 12, QFont::DemiBold, Qt::black, 1.0);
    // One opacity per layer, where 1.0 is fully lit. Setting entry 0 to 0.0 takes that layer out,
    // so fewer pixels remain, but not none.
    std::vector<double> dimmed(static_cast<size_t>(layers), 1.0);
    dimmed[0] = 0.0;
    const QImage firstDark = SymbolImage::image("waveform", 12, QFont::DemiBold, Qt::black, 1.0, dimmed);
    EXPECT_LT(opaquePixels(firstDark), opaquePixels(lit));
    EXPECT_GT(opaquePixels(firstDark), 0);
}

}  // namespace
}  // namespace mirelo
