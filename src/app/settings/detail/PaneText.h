#pragma once

#include <QString>

#include <functional>

#include "app/support/ColorRole.h"
#include "app/support/TextStyle.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Small building blocks of the Voices and Sorting panes.
namespace mirelo::detail {

// A titled section of a pane, and the column of rows inside it.
QGroupBox* section(const QString& title, QWidget* parent);
QVBoxLayout* rows(QWidget* section);

// A wrapping explanatory text; `markdown` reads a pair of double asterisks as bold.
QLabel* paneNote(const QString& text, TextStyle style = TextStyle::caption2, ColorRole role = ColorRole::secondary,
                 bool markdown = false, QWidget* parent = nullptr);

// The label of a borderless menu button: the text (secondary while `placeholder`), then the
// up-and-down chevron.
void setMenuLabel(QToolButton& button, const QString& text, bool placeholder, TextStyle style = TextStyle::body);
// A borderless button that opens its menu at a click.
QToolButton* menuButton(QWidget* parent = nullptr);

// The arrow of a disclosure row, and its state shown without telling its listeners.
QToolButton* disclosureButton(QWidget* parent);
void showDisclosed(QToolButton& button, bool open);

// A symbol as an icon, in a colour role of the widget's palette.
void setSymbol(QToolButton& button, const QString& symbol, TextStyle style, ColorRole role);

// Runs `effect` when the field's text, changed by the user, is confirmed: Return, or the focus
// leaving the field. A field stores its text at each keystroke; what a value sets going (a
// folder watched, a session ended by its limits) waits for this, so that nothing on the way to
// the value meant ("/" on the way to a folder, 17:3 on the way to 17:30) ever takes effect.
void whenConfirmed(QLineEdit& field, std::function<void()> effect);

// How many average characters a field for a person's or an organisation's name shows at least.
inline constexpr int nameCharacters = 18;

// The text trimmed of white space and line breaks at both ends.
QString trimmed(const QString& text);
std::string trimmedUtf8(const QString& text);

}  // namespace mirelo::detail

namespace mirelo::detail {

// A fraction as a whole percentage, truncated toward zero ("57%" for 0.58, "28%" for 0.29);
// "—%" for a value that is not a finite number of a sensible size (only a hand-edited file
// holds one).
QString wholePercent(double fraction);

}  // namespace mirelo::detail
