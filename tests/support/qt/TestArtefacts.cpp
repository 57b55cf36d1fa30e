/*
 * Saves rendered images under the test artefacts folder and refuses blank ones, so a returned path
 * means a picture with content was written.
 */
#include "support/qt/TestArtefacts.h"

#include <QDir>
#include <QPixmap>

namespace mirelo::test {

QString TestArtefacts::folder(const QString& subfolder) {
    return QDir(QString::fromUtf8(MIRELO_TEST_ARTEFACTS_DIR)).filePath(subfolder);
}

bool TestArtefacts::isBlank(const QImage& image) {
    // A null image counts as blank, which also guarantees that pixel (0, 0) exists below.
    if (image.isNull()) return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

QString TestArtefacts::keep(const QImage& image, const QString& subfolder, const QString& name) {
    if (isBlank(image)) return {};
    const QString dir = folder(subfolder);
    // mkpath creates missing parent folders and also succeeds when the folder is already there.
    if (!QDir().mkpath(dir)) return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return image.save(path, "PNG") ? path : QString();
}

QString TestArtefacts::keep(QWidget& widget, const QString& subfolder, const QString& name) {
    widget.adjustSize();
    widget.ensurePolished();
    return keep(widget.grab().toImage(), subfolder, name);
}

}  // namespace mirelo::test
