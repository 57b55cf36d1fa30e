#pragma once

#include <string>
#include <string_view>

namespace platform::foundation {

// Intervals marked for a profiler around costly work. Linux has no signpost facility that
// a profiler reads, so this stand-in records nothing: beginning and ending an interval cost
// a copy of the name at most. Values are cheap to copy; any thread may use one.
class OSSignposter {
public:
    // One open interval; ending it twice, or never, is harmless.
    class IntervalState {
    public:
        explicit IntervalState(std::string_view name) : name_(name) {}
        const std::string& name() const { return name_; }

    private:
        std::string name_;
    };

    OSSignposter(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    IntervalState beginInterval(std::string_view name) const;
    void endInterval(std::string_view name, const IntervalState& state) const;

    // The points-of-interest category.
    static constexpr std::string_view pointsOfInterest = "PointsOfInterest";

private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace platform::foundation
