#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace mirelo {

// The pieces the settings panes are laid out with: a grouped form (titled sections in a
// vertically scrolling column), rows of a label and its control, and the explanatory texts
// under controls (smallest caption, secondary colour, wrapping).
class SettingsPaneParts {
public:
    // Fills `pane` with a scroll area; the answer's layout takes the sections in order.
    static std::pair<QScrollArea*, QVBoxLayout*> groupedForm(QWidget& pane);
    static QGroupBox* section(const QString& header, std::initializer_list<QWidget*> rows);
    static QWidget* labelled(const QString& label, QWidget* control);
    static QWidget* labelled(QLabel* label, QWidget* control);
    static QLabel* explanation(const QString& text);
    // An explanation whose text is inline markdown (bold, code spans).
    static QLabel* markdownExplanation(const QString& markdown);
    static void small(QAbstractButton& button);
};

}  // namespace mirelo
