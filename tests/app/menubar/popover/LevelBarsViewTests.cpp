// The level meter's bar heights and its row.
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "app/menubar/popover/LevelBarsView.h"
#include "support/qt/TestArtefacts.h"

namespace mirelo {
namespace {

std::vector<double> heights(const LevelBarsView& bars, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(bars.barHeight(i));
    return out;
}

TEST(LevelBars, ShowTheNewestLevelsOldestOnTheLeft) {
    LevelBarsView bars(5, 2.5, 1.5, 18, Qt::red);
    std::vector<float> fourteen;
    for (int i = 1; i <= 14; ++i) fourteen.push_back(i / 14.0f);
    bars.setLevels(fourteen);
    LevelBarsView expected(5, 2.5, 1.5, 18, Qt::red);
    // Of fourteen levels, five bars show the last five, 10/14 to 14/14. They are written as the
    // same float divisions, so the heights can be compared exactly.
    expected.setLevels({10 / 14.0f, 11 / 14.0f, 12 / 14.0f, 13 / 14.0f, 1.0f});
    EXPECT_EQ(heights(bars, 5), heights(expected, 5));
    // Read straight after setLevels, so barHeight() must give the height a bar is heading for, not
    // where its glide has got to.
    EXPECT_DOUBLE_EQ(bars.barHeight(4), 18);

    // Fewer levels than bars fill from the left; the rest are silent dots.
    bars.setLevels({1.0f, 0.5f, 1.0f});
    EXPECT_DOUBLE_EQ(bars.barHeight(0), 18);
    EXPECT_NEAR(bars.barHeight(1), 12.56, 0.01);
    EXPECT_DOUBLE_EQ(bars.barHeight(3), 2);
    EXPECT_DOUBLE_EQ(bars.barHeight(4), 2);
}

TEST(LevelBars, HeightFollowsTheLevelLimitedToFullScale) {
    // The heights fit 2 + 16 × level^0.6, with the level held to 0 to 1 first: 0.5 gives 2 + 16 ×
    // 0.660 = 12.556, while 1.7 counts as 1 and -0.4 as 0.
    const struct {
        float level;
        double height;
    } cases[] = {{0.0f, 2.0}, {0.5f, 12.556}, {1.0f, 18.0}, {1.7f, 18.0}, {-0.4f, 2.0}, {0.1f, 6.019}};
    LevelBarsView bars(1, 2.5, 1.5, 18, Qt::red);
    for (const auto& c : cases) {
        bars.setLevels({c.level});
        EXPECT_NEAR(bars.barHeight(0), c.height, 0.001) << c.level;
    }
}

TEST(LevelBars, RowIsAsHighAsAskedAndAsWideAsItsBars) {
    // With no bars there is no gap to subtract either, so the width is 0 and not negative.
    const LevelBarsView none(0, 2.5, 1.5, 18, Qt::red);
    EXPECT_EQ(none.sizeHint(), QSize(0, 18));
    EXPECT_EQ(none.height(), 18);
    LevelBarsView five(5, 2.5, 1.5, 18, QColor(255, 69, 59));
    // The sum is 18.5, taken up to a whole 19 so the last bar is not cut.
    EXPECT_EQ(five.sizeHint(), QSize(19, 18));  // 5 × 2.5 + 4 × 1.5

    five.resize(five.sizeHint());
    five.setLevels({0.2f, 0.9f, 0.4f, 1.0f, 0.1f});
    QTest::qWait(120);  // past the glide
    EXPECT_FALSE(test::TestArtefacts::keep(five, "popover", "level-bars").isEmpty());
}

}  // namespace
}  // namespace mirelo
