#pragma once

#include <QLabel>
#include <QString>

namespace mirelo::detail {

// A plain-text label that wraps onto as many lines as its width needs. Its minimum size is one
// line, so a layout sizes it by its height for the width it actually gets, never by the
// tall estimate a wrapping label gives for its narrowest width.
class WrappedLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};

}  // namespace mirelo::detail
