#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace mirelo::test {

// Pictures the view tests keep for a person to look at: saved as PNG under
// <build>/test-artefacts/<folder>/<name>.png. `keep` checks the picture is not blank (more
// than one colour in it), saves it and answers the saved file's path, empty when either fails.
class TestArtefacts {
public:
    static QString folder(const QString& subfolder);
    static bool isBlank(const QImage& image);
    static QString keep(const QImage& image, const QString& subfolder, const QString& name);
    // The widget rendered with QWidget::grab (after a layout pass), then kept.
    static QString keep(QWidget& widget, const QString& subfolder, const QString& name);
};

}  // namespace mirelo::test
