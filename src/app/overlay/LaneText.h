#pragma once

#include <QFont>
#include <QString>

#include "app/overlay/detail/WrappedLabel.h"

namespace mirelo {

// A text line of an overlay lane: 12-point text in the primary tone, wrapped onto as many
// lines as it needs and never cut, across the lane's full width.
class LaneText : public detail::WrappedLabel {
    Q_OBJECT

public:
    explicit LaneText(const QString& text, QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);
};

}  // namespace mirelo
