#pragma once

#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>

#include "app/support/CoalescedRedraw.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace mirelo {

class AppController;

// One stage of the Pipeline pane: its name, a segmented choice of Native, External or
// Disabled, and while the stage runs an external command, its executable and arguments.
// The row edits the stage at its position in the stored list; once the list no longer
// reaches that position (shortened elsewhere) it shows nothing and writes nothing.
class StageRow : public QWidget {
    Q_OBJECT

public:
    enum class Kind { native, external, disabled };
    static constexpr const char* kindTitles[] = {"Native", "External", "Disabled"};

    StageRow(AppController& controller, std::size_t index, QWidget* parent = nullptr);

    // The stage's kind; none when the position is outside the list.
    std::optional<Kind> kind() const;
    // Choosing External keeps a command already there; otherwise it starts from
    // /bin/bash -c 'echo ${transcriptURL}'. Leaving External drops the command.
    void setKind(Kind kind);
    std::string executable() const;
    void setExecutable(const std::string& text);
    std::string argumentsText() const;
    void setArgumentsText(const std::string& text);

    void redraw();

private:
    AppController& controller_;
    std::size_t index_;
    QLabel* name_;
    QButtonGroup* kinds_;
    QWidget* fields_;
    QLineEdit* executableField_;
    QLineEdit* argumentsField_;
    CoalescedRedraw redraw_;
};

}  // namespace mirelo
