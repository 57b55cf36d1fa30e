/*
 * Sets up a QLabel whose height follows its width: word wrap breaks the lines, and the size policy
 * makes layouts ask for the height a given width needs.
 */
#include "app/overlay/detail/WrappedLabel.h"

namespace mirelo::detail {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

}  // namespace mirelo::detail
