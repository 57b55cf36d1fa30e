/*
 * Edits one pipeline stage straight in the controller's configuration and keeps no copy of the
 * stage in the row. The getters read the stage at index_ afresh; the setters copy the whole
 * configuration, change that stage and hand the copy back through setConfig(). When the controller
 * emits changed, the request goes to redraw_, and redraw() fills the widgets from the stored
 * values.
 */
#include "app/settings/StageRow.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controller/AppController.h"
#include "app/settings/BoundControls.h"
#include "app/settings/CommandText.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

namespace {

// External is the result after the switch, so every path returns a value.
StageRow::Kind kindOf(const StageProvider& provider) {
    switch (provider.kind()) {
    case StageProvider::Kind::native:
        return StageRow::Kind::native;
    case StageProvider::Kind::disabled:
        return StageRow::Kind::disabled;
    case StageProvider::Kind::externalCommand:
        break;
    }
    return StageRow::Kind::external;
}

ExternalCommand defaultStageCommand() {
    ExternalCommand command;
    command.executable = "/bin/bash";
    // bash takes its script from the single argument after -c, so the echo text must stay one list
    // element; split in two, bash would run a bare echo and take the rest as $0.
    command.arguments = {"-c", "echo ${transcriptURL}"};
    return command;
}

// Raises only the first character: "abc" becomes "Abc". The size is passed because a string_view
// need not end in a null, and the empty check keeps text[0] in range.
QString titled(std::string_view raw) {
    QString text = QString::fromUtf8(raw.data(), static_cast<int>(raw.size()));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

// The label and the fields start without a parent; they become part of the row's widget tree, and
// are deleted with it, once their layouts join the column.
StageRow::StageRow(AppController& controller, std::size_t index, QWidget* parent)
    : QWidget(parent), controller_(controller), index_(index), name_(new QLabel), kinds_(new QButtonGroup(this)),
      fields_(new QWidget), executableField_(new QLineEdit), argumentsField_(new QLineEdit),
      redraw_([this] { redraw(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    // One width for every row's name, so the rows line up: the widest stage's title at least.
    name_->setFixedWidth(90);
    for (const StageID id : allStageIDs) ViewStyle::reserveWidth(*name_, titled(rawValue(id)));
    top->addWidget(name_);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The button id is the Kind's number (native 0, external 1, disabled 2) and also the index
    // into kindTitles, so the enum, the titles and this count must change together.
    for (int i = 0; i < 3; ++i) {
        auto* segment = new QPushButton(QString::fromUtf8(kindTitles[i]));
        segment->setCheckable(true);
        segment->setObjectName(QString::fromUtf8(kindTitles[i]));
        kinds_->addButton(segment, i);
        segments->addWidget(segment);
    }
    kinds_->setExclusive(true);
    top->addLayout(segments);
    top->addStretch();
    column->addLayout(top);
    // idClicked comes from clicks, not from setChecked(), so redraw() can mark a segment without
    // writing the configuration.
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) { setKind(static_cast<Kind>(id)); });

    auto* fields = new QVBoxLayout(fields_);
    fields->setContentsMargins(0, 0, 0, 0);
    executableField_->setPlaceholderText(QStringLiteral("Executable"));
    executableField_->setObjectName(QStringLiteral("executable"));
    argumentsField_->setPlaceholderText(QStringLiteral("Arguments (space-separated)"));
    argumentsField_->setObjectName(QStringLiteral("arguments"));
    argumentsField_->setFont(ViewStyle::font(TextStyle::caption));
    fields->addWidget(executableField_);
    fields->addWidget(argumentsField_);
    column->addWidget(fields_);
    // textEdited reports the user's edits and isn't emitted by setText(). The text is stored at
    // each edit, without waiting for Return.
    connect(executableField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { setExecutable(text.toStdString()); });
    connect(argumentsField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { setArgumentsText(text.toStdString()); });

    connect(&controller, &AppController::changed, &redraw_, &CoalescedRedraw::request);
    redraw();
}

std::optional<StageRow::Kind> StageRow::kind() const {
    const auto& stages = controller_.config().pipeline.stages;
    if (index_ >= stages.size()) return std::nullopt;
    return kindOf(stages[index_].provider);
}

// Native and Disabled replace the whole provider, which is how a stored command is lost.
void StageRow::setKind(Kind kind) {
    AppConfig record = controller_.config();
    auto& stages = record.pipeline.stages;
    if (index_ >= stages.size()) return;
    auto& provider = stages[index_].provider;
    switch (kind) {
    case Kind::native:
        provider = StageProvider::native();
        break;
    case Kind::disabled:
        provider = StageProvider::disabled();
        break;
    case Kind::external:
        // Without this early return, a second click on External would replace the user's command
        // with the default one.
        if (provider.command()) {
            redraw();  // nothing changes; show the stored kind again
            return;
        }
        provider = StageProvider::externalCommand(defaultStageCommand());
        break;
    }
    controller_.setConfig(std::move(record));
}

// An empty result has three sources: no stage at index_, a stage without a command, or a command
// whose executable is empty.
std::string StageRow::executable() const {
    const auto& stages = controller_.config().pipeline.stages;
    if (index_ >= stages.size()) return {};
    const auto* command = stages[index_].provider.command();
    return command ? command->executable : std::string();
}

void StageRow::setExecutable(const std::string& text) {
    AppConfig record = controller_.config();
    auto& stages = record.pipeline.stages;
    if (index_ >= stages.size()) return;
    auto* command = stages[index_].provider.command();
    // An edit changes an existing command only; it doesn't turn a native or disabled stage into an
    // external one.
    if (!command) return;
    command->executable = text;
    controller_.setConfig(std::move(record));
}

std::string StageRow::argumentsText() const {
    const auto& stages = controller_.config().pipeline.stages;
    if (index_ >= stages.size()) return {};
    const auto* command = stages[index_].provider.command();
    return command ? CommandText::joinArguments(command->arguments) : std::string();
}

// Stores the split list, not the typed text; argumentsText() joins the list again for display.
void StageRow::setArgumentsText(const std::string& text) {
    AppConfig record = controller_.config();
    auto& stages = record.pipeline.stages;
    if (index_ >= stages.size()) return;
    auto* command = stages[index_].provider.command();
    if (!command) return;
    command->arguments = CommandText::splitArguments(text);
    controller_.setConfig(std::move(record));
}

void StageRow::redraw() {
    const auto& stages = controller_.config().pipeline.stages;
    const bool present = index_ < stages.size();
    name_->setText(present ? titled(rawValue(stages[index_].id)) : QString());
    const auto current = kind();
    for (auto* button : kinds_->buttons()) {
        const QSignalBlocker quiet(button);
        button->setEnabled(present);
    }
    if (current) {
        kinds_->button(static_cast<int>(*current))->setChecked(true);
    } else {
        // An exclusive group keeps its checked button checked, so exclusivity is lifted while the
        // segments are cleared and then restored.
        kinds_->setExclusive(false);
        for (auto* button : kinds_->buttons()) button->setChecked(false);
        kinds_->setExclusive(true);
    }
    // An empty optional equals no Kind, so the fields are hidden for a missing stage too.
    fields_->setVisible(current == Kind::external);
    BoundControls::showText(*executableField_, QString::fromStdString(executable()));
    BoundControls::showText(*argumentsField_, QString::fromStdString(argumentsText()));
}

}  // namespace mirelo
