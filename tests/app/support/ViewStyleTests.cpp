/*
 * Pins down how the text styles and colour roles relate to each other, not their exact values, so
 * sizes and shades can be tuned as long as the order holds. The last test checks that apply puts
 * both on a widget.
 */
#include "app/support/ViewStyle.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace mirelo {
namespace {

TEST(ViewStyle, TextStylesStepAroundTheBodySize) {
    const double body = ViewStyle::font(TextStyle::body).pointSizeF();
    EXPECT_GT(ViewStyle::font(TextStyle::largeTitle).pointSizeF(), ViewStyle::font(TextStyle::title).pointSizeF());
    EXPECT_GT(ViewStyle::font(TextStyle::title).pointSizeF(), body);
    // A headline has the size of body text and stands out by its weight alone.
    EXPECT_DOUBLE_EQ(ViewStyle::font(TextStyle::headline).pointSizeF(), body);
    EXPECT_GT(ViewStyle::font(TextStyle::headline).weight(), ViewStyle::font(TextStyle::body).weight());
    EXPECT_LT(ViewStyle::font(TextStyle::caption).pointSizeF(), body);
}

TEST(ViewStyle, TextColoursFadeDownTheHierarchyInLightAndDarkPalettes) {
    QPalette light;
    // Both palettes are set by hand, so the result doesn't hang on the desktop's theme.
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    for (const QPalette& palette : {light, dark}) {
        EXPECT_EQ(ViewStyle::color(ColorRole::primary, palette), palette.color(QPalette::WindowText));
        // The levels are told apart by alpha, which works on light and dark windows alike.
        EXPECT_GT(ViewStyle::color(ColorRole::secondary, palette).alphaF(), ViewStyle::color(ColorRole::tertiary, palette).alphaF());
        EXPECT_GT(ViewStyle::color(ColorRole::tertiary, palette).alphaF(), ViewStyle::color(ColorRole::quaternary, palette).alphaF());
    }
    EXPECT_NE(ViewStyle::color(ColorRole::red, light), ViewStyle::color(ColorRole::red, dark));
}

TEST(ViewStyle, ApplySetsTheFontAndTheTextColour) {
    QWidget label;
    ViewStyle::apply(label, TextStyle::caption, ColorRole::secondary);
    EXPECT_EQ(label.font(), ViewStyle::font(TextStyle::caption));
    // The expected colour comes from a new widget's palette. The label's own text colour has
    // already been changed by apply, so deriving from it could fade the colour twice.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), ViewStyle::color(ColorRole::secondary, QWidget().palette()));
}

}  // namespace
}  // namespace mirelo
