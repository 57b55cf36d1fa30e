#pragma once

#include <QLabel>
#include <QString>

namespace mirelo {

// The placeholder of an overlay lane with nothing to show: 11-point text in the tertiary tone.
class LaneEmpty : public QLabel {
    Q_OBJECT

public:
    explicit LaneEmpty(const QString& text, QWidget* parent = nullptr);
};

}  // namespace mirelo
