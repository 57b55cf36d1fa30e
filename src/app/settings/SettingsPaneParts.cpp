/*
 * Builds the widget trees the panes share. The pieces are made without a parent and are owned by
 * whatever layout the caller adds them to; groupedForm instead installs its layout on the pane it
 * is given.
 */
#include "app/settings/SettingsPaneParts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/support/LiteralLabel.h"
#include "app/support/VerticalScrollArea.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

std::pair<QScrollArea*, QVBoxLayout*> SettingsPaneParts::groupedForm(QWidget& pane) {
    auto* outer = new QVBoxLayout(&pane);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new VerticalScrollArea;
    auto* column = new QWidget;
    auto* sections = new QVBoxLayout(column);
    // The column has its layout before setWidget, as QScrollArea requires: with a layout added
    // later the column would stay invisible.
    scroll->setWidget(column);
    outer->addWidget(scroll);
    return {scroll, sections};
}

QGroupBox* SettingsPaneParts::section(const QString& header, std::initializer_list<QWidget*> rows) {
    auto* box = new QGroupBox(literalLabel(header));
    auto* layout = new QVBoxLayout(box);
    for (QWidget* row : rows) layout->addWidget(row);
    return box;
}

QWidget* SettingsPaneParts::labelled(const QString& label, QWidget* control) {
    return labelled(new QLabel(label), control);
}

QWidget* SettingsPaneParts::labelled(QLabel* label, QWidget* control) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    label->setBuddy(control);
    return row;
}

QLabel* SettingsPaneParts::explanation(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // Plain text keeps Qt from guessing rich text when a text happens to hold tags.
    label->setTextFormat(Qt::PlainText);
    ViewStyle::apply(*label, TextStyle::caption2, ColorRole::secondary);
    return label;
}

QLabel* SettingsPaneParts::markdownExplanation(const QString& markdown) {
    // Built empty because explanation sets plain text; the format is switched before the markdown
    // goes in.
    auto* label = explanation({});
    label->setTextFormat(Qt::MarkdownText);
    label->setText(markdown);
    return label;
}

void SettingsPaneParts::small(QAbstractButton& button) {
    QFont font = button.font();
    // Scales the button's present size: 10 pt becomes 8.5 pt, and a second call would shrink it
    // again.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    button.setFont(font);
}

}  // namespace mirelo
