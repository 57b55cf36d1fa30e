#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelo {

// Colours stored as "#" and six hexadecimal digits (red, green, blue), the form of the
// settings file's recording colour. Written strings use upper-case digits; read strings may
// use either case and may leave out the "#". Pure functions, safe on any thread.
class HexColor {
public:
    static constexpr std::string_view recordingRed = "#FF453B";
    static constexpr std::string_view azure = "#159BD7";
    static constexpr std::string_view violet = "#7C3AED";

    // Each a fraction of full intensity, 0 to 1.
    struct Components {
        double r = 0;
        double g = 0;
        double b = 0;
        bool operator==(const Components&) const = default;
    };

    // Spaces and tabs around the text are ignored (line breaks are not); one leading "#" is
    // optional; exactly six hexadecimal digits must follow. No value otherwise.
    static std::optional<Components> components(std::string_view text);
    // Each component times 255, rounded half away from zero and clamped to 0...255.
    // A NaN component counts as 0.
    static std::string string(double r, double g, double b);
    // The canonical form of a readable colour, else the fallback as given.
    static std::string normalize(std::string_view text, std::string_view fallback);
};

}  // namespace mirelo
