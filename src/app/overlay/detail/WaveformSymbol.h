#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace mirelo::detail {

// The pill's "waveform" symbol with a running variable-colour animation: one layer after
// another is lit while the others are dimmed, for as long as the widget exists.
class WaveformSymbol : public QWidget {
    Q_OBJECT

public:
    WaveformSymbol(double pointSize, const QColor& color, std::chrono::milliseconds step = std::chrono::milliseconds(150),
                   QWidget* parent = nullptr);

    int litLayer() const { return litLayer_; }
    bool animating() const { return timer_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pointSize_;
    QColor color_;
    int litLayer_ = 0;
    QTimer timer_;
};

}  // namespace mirelo::detail
