#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

namespace mirelo {

// A tiny live meter: a row of rounded bars whose heights follow the latest input levels,
// oldest on the left. A level of 0 is silence, 1 or more full scale. Owns no data beyond what
// it was last given; each new set of levels glides in over 0.07 s (the controller's level
// tick), so bars move smoothly from one tick to the next. Main thread only.
class LevelBarsView : public QWidget {
    Q_OBJECT

public:
    // `barCount` must not be negative; lengths are in points (device-independent pixels).
    LevelBarsView(int barCount, double barWidth, double spacing, double height, QColor color,
                  QWidget* parent = nullptr);

    void setLevels(std::vector<float> levels);
    void setColor(QColor color);
    const std::vector<float>& levels() const { return levels_; }

    // The height of bar `index` for the current levels: with more levels than bars the
    // newest `barCount` are shown; with fewer, they fill the bars from the left and the rest
    // are silent. (height − 2) × v^0.6 + 2 for the level v limited to 0…1, so a silent bar is
    // a 2-point dot and quiet speech still shows.
    double barHeight(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> targetHeights() const;

    int barCount_;
    double barWidth_;
    double spacing_;
    double height_;
    QColor color_;
    std::vector<float> levels_;
    // The heights drawn when the latest change began, and the animation's progress.
    std::vector<double> fromHeights_;
    QVariantAnimation glide_;
};

}  // namespace mirelo
