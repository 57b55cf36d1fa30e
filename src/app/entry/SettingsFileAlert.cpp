/*
 * Reports a fatal settings error to the stream and the log first, then in a message box that a
 * separate factory builds without showing.
 */
#include "app/entry/SettingsFileAlert.h"

#include "engine/support/Log.h"

namespace mirelo {

void SettingsFileAlert::report(const std::string& errorText, bool withDisplay, std::ostream& errors) {
    errors << errorText << '\n' << std::flush;
    Log::write("app: the settings file named by MIRELO_CONFIG could not be read \u2014 " + errorText);
    Log::flush();
    // exec() blocks until the user closes the box, hence both flushes before it; the temporary
    // unique_ptr deletes the box afterwards.
    if (withDisplay) make(errorText)->exec();
}

std::unique_ptr<QMessageBox> SettingsFileAlert::make(const std::string& errorText) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromLatin1(title),
                                             QString::fromStdString(errorText), QMessageBox::Ok);
    box->setInformativeText(QStringLiteral(
        "Mend the file, or start Mirelo without MIRELO_CONFIG to use the settings in ~/.local/share/Mirelo."));
    return box;
}

}  // namespace mirelo
