// The controller's small shared helpers: error lines, call keys and the one-time note before
// the system audio is first captured.
#include <QMessageBox>
#include <QPushButton>

#include "app/controller/AppController.h"
#include "app/controller/detail/FrontAlert.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

// Written by describe and searched for by shortError, so both must use the same text.
constexpr std::string_view rawErrorMarker = "Error Domain=";
// Both limits count characters as Text::characterCount does, not bytes.
constexpr std::size_t longestPlainDescription = 160;
constexpr std::size_t longestShortError = 200;

}  // namespace

// A null pointer gives an empty string. The NSError handler comes first so that its domain and
// code get into the text; domain "Disk" with code 5 starts as Error Domain=Disk Code=5, followed
// by the quoted description.
std::string AppController::describe(const std::exception_ptr& error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const platform::foundation::NSError& failure) {
        return std::string(rawErrorMarker) + failure.domain() + " Code=" + std::to_string(failure.code()) + " \"" +
               failure.localizedDescription() + "\"";
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return platform::foundation::localizedDescription(error);
    }
}

// A description of 160 characters is kept, while one of 161, or one with the raw marker, gives way
// to the localized description. Only that replacement can pass 200 characters; it is then cut to
// 200 plus the ellipsis.
std::string AppController::shortError(const std::exception_ptr& error) {
    std::string text = describe(error);
    if (text.find(rawErrorMarker) != std::string::npos || Text::characterCount(text) > longestPlainDescription)
        text = platform::foundation::localizedDescription(error);
    if (Text::characterCount(text) <= longestShortError) return text;
    return Text::prefix(text, longestShortError) + "\u2026";
}

// The time of day is left out, so two calls with the same name on one day share a key.
std::string AppController::callKey(std::string_view name, platform::foundation::Date at) {
    return Recording::sanitize(name) + "|" + platform::foundation::DateFormatter::format(at, "yyyy-MM-dd");
}

// True means access is granted, the note was shown before, or the user chose Continue now. The
// stored flag records that the note was shown, not which answer was given.
bool AppController::explainSystemAudioPermissionIfNeeded() {
    // Without a screenCaptureAccess hook, access counts as granted and the note never appears.
    const bool granted = options_.screenCaptureAccess ? options_.screenCaptureAccess() : true;
    if (granted) return true;
    if (defaults_.boolean(permissionExplainedKey)) return true;

    QMessageBox alert;
    alert.setIcon(QMessageBox::Information);
    alert.setText(QStringLiteral("Capture the other side of calls?"));
    alert.setInformativeText(QString::fromUtf8(
        "To include what other participants say, Mirelo also records this computer's sound output, through your "
        "desktop's sound server and under its permissions. No administrator access is needed.\n\nThis is optional. "
        "Without it, recordings still capture your microphone (you, and the room); only the remote side of calls is "
        "left out."));
    QPushButton* proceed = alert.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Mic-Only for Now"), QMessageBox::RejectRole);
    alert.setDefaultButton(proceed);

    // Set before the alert shows, so it is shown once whatever happens to it.
    try {
        // A failed write is only logged, and the alert still shows.
        defaults_.setBoolean(permissionExplainedKey, true);
    } catch (const std::exception& error) {
        log(std::string("startRecording: could not remember the system-audio note (") + error.what() + ")");
    }
    // Brought to the front: the start waits for the answer.
    detail::runInFront(alert);
    // Closing the alert counts as Mic-Only, since only Continue gives true.
    return alert.clickedButton() == proceed;
}

}  // namespace mirelo
