/*
 * Walks a window's visible widgets and describes in text each one that is cut off, squeezed or
 * unreachable. LayoutFaults::of first measures the window against its own layout and its screen,
 * then passes the window and each eligible descendant to check, which appends to one shared list.
 * Every entry starts with the widget's path, so a failure can be traced to its place in the tree.
 * The window must already be shown, since Qt reports the children of a hidden window as not
 * visible and they would be skipped.
 */
#include "support/qt/LayoutFaults.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <sstream>

namespace mirelo::test {

namespace {

std::string rectText(const QRect& rect) {
    std::ostringstream out;
    out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    return out.str();
}

std::string sizeText(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// The text a widget draws itself, used to tell apart widgets without object names. Kinds not
// listed here give an empty string, which path leaves out.
QString shownText(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) return field->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) return box->title();
    return {};
}

// The scroll area whose viewport `widget` is, if it is one.
const QAbstractScrollArea* areaOfViewport(const QWidget* widget) {
    if (!widget) return nullptr;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    // Having a scroll area as parent is not enough: its scroll bars are inside it too, and only
    // the viewport holds scrolled content.
    return area && area->viewport() == widget ? area : nullptr;
}

// The width a line edit needs to show `text` whole.
int fieldWidthFor(const QLineEdit& field, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QMargins margins = field.textMargins();
    const QSize inner(field.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 4,
                      field.fontMetrics().height());
    // The style adds its own frame and padding around the inner size, so the result follows the
    // style in use. With a text advance of 100 and text margins of 3 on each side, the inner width
    // passed in is 110.
    return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &field).width();
}

// Appends the faults of one widget. The tests are independent, so a single widget can add several
// entries.
void check(QWidget& window, QWidget& widget, std::vector<std::string>& faults) {
    const std::string where = LayoutFaults::path(widget);
    QWidget* parent = widget.parentWidget();
    // The window is passed in as a widget too, but its geometry is not relative to a parent's
    // rectangle, so the containment test is left out for it.
    if (parent && &widget != &window) {
        // Scrolled content is a child of the viewport, not of the scroll area, so it is the parent
        // that is looked up here.
        if (const QAbstractScrollArea* area = areaOfViewport(parent)) {
            // Content larger than the view is fine while the bar that reaches the rest shows.
            if (widget.width() > parent->width() && !area->horizontalScrollBar()->isVisible())
                faults.push_back(where + ": " + std::to_string(widget.width()) + " wide in a view " +
                                 std::to_string(parent->width()) + " wide with no horizontal scroll bar");
            if (widget.height() > parent->height() && !area->verticalScrollBar()->isVisible())
                faults.push_back(where + ": " + std::to_string(widget.height()) + " high in a view " +
                                 std::to_string(parent->height()) + " high with no vertical scroll bar");
        } else if (!parent->rect().contains(widget.geometry())) {
            faults.push_back(where + ": at " + rectText(widget.geometry()) + ", outside its parent's " +
                             rectText(parent->rect()));
        }
    }
    const QSize least = widget.minimumSizeHint();
    // A widget with neither a layout nor a hint of its own returns an invalid size, which sets no
    // minimum.
    if (least.isValid()) {
        // Wrapped text gets taller as it gets narrower, so the height is asked for at the current
        // width. A label 200 wide is held to heightForWidth(200), not to the height of its general
        // hint.
        const int height = widget.hasHeightForWidth() ? widget.heightForWidth(widget.width()) : least.height();
        if (widget.width() < least.width() || widget.height() < height)
            faults.push_back(where + ": " + sizeText(widget.size()) + ", smaller than the " +
                             sizeText({least.width(), height}) + " it needs");
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        // An empty field shows its placeholder, so that is the text that has to fit.
        const QString text = field->text().isEmpty() ? field->placeholderText() : field->text();
        if (const int needed = fieldWidthFor(*field, text); field->width() < needed)
            faults.push_back(where + ": " + std::to_string(field->width()) + " wide, too narrow for its " +
                             std::to_string(needed) + "-wide text \u201c" + text.toStdString() + "\u201d");
    }
}

}  // namespace

std::string LayoutFaults::path(const QWidget& widget) {
    std::vector<std::string> parts;
    // Climbs from the widget up to and including its window. A dialog with a parent ends the climb
    // as well, so the path never runs on into the window behind it.
    for (const QWidget* w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        std::string part = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
        if (const QString text = shownText(*w); !text.isEmpty()) part += "(\u201c" + text.left(40).toStdString() + "\u201d)";
        parts.push_back(part);
    }
    std::string out;
    // The parts were gathered from the inside out, so they are joined in reverse: "save", "box",
    // "main" becomes "main/box/save".
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

std::vector<std::string> LayoutFaults::of(QWidget& window) {
    std::vector<std::string> faults;
    const QSize needed = window.minimumSizeHint();
    if (needed.isValid() && (window.width() < needed.width() || window.height() < needed.height()))
        faults.push_back(path(window) + ": window " + sizeText(window.size()) + ", smaller than its layout's " +
                         sizeText(needed));
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        // Only the size is compared, so a window that would fit but stands partly off the screen
        // is not reported here.
        if (window.width() > area.width() || window.height() > area.height())
            faults.push_back(path(window) + ": window " + sizeText(window.size()) + ", larger than the screen's " +
                             sizeText(area.size()));
    }
    check(window, window, faults);
    // The search goes through all levels and also finds dialogs and popups parented to this
    // window; the window() comparison drops those and their contents.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // A spin box lays out and draws its own field (a stepper shows none).
        if (child->window() != &window || !child->isVisible() || qobject_cast<QAbstractSpinBox*>(child->parentWidget()))
            continue;
        check(window, *child, faults);
    }
    return faults;
}

std::string LayoutFaults::text(const std::vector<std::string>& faults) {
    std::string out;
    for (const auto& fault : faults) out += fault + "\n";
    return out;
}

}  // namespace mirelo::test
