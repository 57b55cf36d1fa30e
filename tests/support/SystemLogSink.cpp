// The test processes' own system log: syslog(3) and its variants are defined here, in the
// executable, so every entry the program writes (the package logger's included) stays in the
// process. The header's fortified wrappers would clash with the definitions below.
#ifdef _FORTIFY_SOURCE
#undef _FORTIFY_SOURCE
#endif

#include "support/SystemLogSink.h"

#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo::testing::SystemLogSink {
namespace {

std::atomic<int>& echoes() {
    static std::atomic<int> count{0};
    return count;
}

// `format` with each "%m" replaced by the text of `error` (its own '%' doubled), as syslog(3)
// reads it; "%%" stays as it is.
std::string withErrorText(const char* format, int error) {
    std::string result;
    for (const char* at = format; *at != '\0'; ++at) {
        if (at[0] == '%' && at[1] == '%') {
            result += "%%";
            ++at;
        } else if (at[0] == '%' && at[1] == 'm') {
            for (const char* c = std::strerror(error); *c != '\0'; ++c) {
                result += *c;
                if (*c == '%') result += '%';
            }
            ++at;
        } else {
            result += *at;
        }
    }
    return result;
}

void take(int priority, const char* format, va_list arguments) {
    const int error = errno;
    if (echoes().load() <= 0 || format == nullptr) return;
    if ((::setlogmask(0) & LOG_MASK(LOG_PRI(priority))) == 0) return;
    const std::string pattern = withErrorText(format, error);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern.c_str(), measuring);
    va_end(measuring);
    if (length < 0) return;
    std::vector<char> message(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(message.data(), message.size(), pattern.c_str(), arguments);
    std::string line = "mirelo-test: ";
    line.append(message.data(), static_cast<std::size_t>(length));
    if (line.back() != '\n') line += '\n';
    std::string_view left = line;
    while (!left.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, left.data(), left.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        left.remove_prefix(static_cast<std::size_t>(written));
    }
    errno = error;
}

}  // namespace

void install() {}

void echo(bool on) { echoes().fetch_add(on ? 1 : -1); }

}  // namespace mirelo::testing::SystemLogSink

extern "C" {

void vsyslog(int priority, const char* format, va_list arguments) {
    mirelo::testing::SystemLogSink::take(priority, format, arguments);
}

void syslog(int priority, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    mirelo::testing::SystemLogSink::take(priority, format, arguments);
    va_end(arguments);
}

// The forms the C library's fortified headers call.
void __vsyslog_chk(int priority, int /*flag*/, const char* format, va_list arguments) {
    mirelo::testing::SystemLogSink::take(priority, format, arguments);
}

void __syslog_chk(int priority, int /*flag*/, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    mirelo::testing::SystemLogSink::take(priority, format, arguments);
    va_end(arguments);
}

}  // extern "C"
