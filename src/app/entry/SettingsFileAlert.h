#pragma once

#include <QMessageBox>

#include <memory>
#include <ostream>
#include <string>

namespace mirelo {

// What a user sees when the settings file named by MIRELO_CONFIG cannot be read, which stops
// the program: the error's text on standard error, in the log (a program started from a menu
// has no terminal), and, with a display, in a modal message box. Main thread, after the
// QApplication exists.
class SettingsFileAlert {
public:
    static constexpr const char* title = "Mirelo could not start";

    // Writes the text to `errors` and the log, then shows the box when `withDisplay`.
    static void report(const std::string& errorText, bool withDisplay, std::ostream& errors);

    // The box, not yet shown: a critical message holding the error and what to do.
    static std::unique_ptr<QMessageBox> make(const std::string& errorText);
};

}  // namespace mirelo
