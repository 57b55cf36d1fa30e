/*
 * Draws level bars that glide from one set of heights to the next. setLevels() freezes the heights
 * now on screen in fromHeights_, stores the new levels and restarts the animation; each animation
 * step requests a repaint, and paintEvent() blends fromHeights_ towards targetHeights(). Both
 * places use the same blend, so a glide that is interrupted continues without a jump.
 */
#include "app/menubar/popover/LevelBarsView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mirelo {

namespace {

constexpr int glideMilliseconds = 70;
constexpr double silentHeight = 2.0;

}  // namespace

// A negative count becomes 0, as it is later used as a vector size.
LevelBarsView::LevelBarsView(int barCount, double barWidth, double spacing, double height, QColor color,
                             QWidget* parent)
    : QWidget(parent), barCount_(std::max(barCount, 0)), barWidth_(barWidth), spacing_(spacing), height_(height),
      color_(color) {
    glide_.setStartValue(0.0);
    glide_.setEndValue(1.0);
    glide_.setDuration(glideMilliseconds);
    glide_.setEasingCurve(QEasingCurve::Linear);
    connect(&glide_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // There are no levels yet, so each bar starts at the silent height. This also gives
    // fromHeights_ one entry per bar, which setLevels() and paintEvent() index without checking.
    fromHeights_ = targetHeights();
    setFixedHeight(static_cast<int>(std::ceil(height_)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LevelBarsView::setLevels(std::vector<float> levels) {
    // Equal levels leave a running glide alone instead of restarting it.
    if (levels == levels_) return;
    // Start from what is drawn now, so a change in the middle of a glide does not jump.
    std::vector<double> drawn(static_cast<std::size_t>(barCount_));
    // When no glide is running, progress counts as 1 and the bars stand at their targets.
    const double progress = glide_.state() == QAbstractAnimation::Running ? glide_.currentValue().toDouble() : 1.0;
    // Must be read before levels_ is replaced, since it is the target of the old glide. A bar
    // halfway from 2 to 10 is frozen at 6.
    const std::vector<double> target = targetHeights();
    for (int i = 0; i < barCount_; ++i) {
        const auto at = static_cast<std::size_t>(i);
        drawn[at] = fromHeights_[at] + (target[at] - fromHeights_[at]) * progress;
    }
    fromHeights_ = std::move(drawn);
    levels_ = std::move(levels);
    glide_.stop();
    glide_.start();
    update();
}

void LevelBarsView::setColor(QColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

double LevelBarsView::barHeight(int index) const {
    const int count = static_cast<int>(levels_.size());
    const int offset = std::max(count - barCount_, 0);
    // With 5 levels and 3 bars the offset is 2, so bar 0 shows level 2. With 2 levels and 3 bars,
    // bar 2 falls past the end and counts as 0.
    const int position = offset + index;
    const float level = position >= 0 && position < count ? levels_[static_cast<std::size_t>(position)] : 0.0f;
    const double v = std::clamp(static_cast<double>(level), 0.0, 1.0);
    // For a height of 18, a level of 0.25 gives about 9 points, where a linear scale would give 6.
    return (height_ - silentHeight) * std::pow(v, 0.6) + silentHeight;
}

std::vector<double> LevelBarsView::targetHeights() const {
    std::vector<double> heights(static_cast<std::size_t>(barCount_));
    for (int i = 0; i < barCount_; ++i) heights[static_cast<std::size_t>(i)] = barHeight(i);
    return heights;
}

QSize LevelBarsView::sizeHint() const {
    // Gaps lie only between bars: 5 bars of 3 with spacing 2 need 15 + 8 = 23. The test keeps zero
    // bars from yielding a negative width.
    const double width = barCount_ > 0 ? barCount_ * barWidth_ + (barCount_ - 1) * spacing_ : 0.0;
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height_)));
}

void LevelBarsView::paintEvent(QPaintEvent*) {
    if (barCount_ == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    const double progress = glide_.state() == QAbstractAnimation::Running ? glide_.currentValue().toDouble() : 1.0;
    const std::vector<double> target = targetHeights();
    const double rowWidth = barCount_ * barWidth_ + (barCount_ - 1) * spacing_;
    const double left = (width() - rowWidth) / 2;
    const double middle = height() / 2.0;
    for (int i = 0; i < barCount_; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double h = fromHeights_[at] + (target[at] - fromHeights_[at]) * progress;
        const QRectF bar(left + i * (barWidth_ + spacing_), middle - h / 2, barWidth_, h);
        // Half the shorter side gives fully round ends, also for a silent bar that is wider than
        // it is high.
        const double radius = std::min(bar.width(), bar.height()) / 2;
        painter.drawRoundedRect(bar, radius, radius);
    }
}

}  // namespace mirelo
