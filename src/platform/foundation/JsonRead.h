#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace platform::foundation {

// Reading the members of a decoded JSON object with the three rules the app's files use:
//   lenient:  missing, null or the wrong type gives no value (the caller applies its default);
//   optional: missing or null gives no value, the wrong type throws JsonError;
//   required: anything but a value of the right type throws JsonError.
// Types: bool, std::string, double, float, the integer types (an integral number such as
// 3.0 counts; 3.5 does not), std::vector<std::string> (every element a string), Json.
class JsonRead {
public:
    template <typename T>
    static std::optional<T> as(const Json& value);

    template <typename T>
    static std::optional<T> lenient(const Json& object, std::string_view key) {
        const Json* member = find(object, key);
        if (!member || member->is_null()) return std::nullopt;
        return as<T>(*member);
    }

    template <typename T>
    static T lenient(const Json& object, std::string_view key, T fallback) {
        auto value = lenient<T>(object, key);
        return value ? std::move(*value) : std::move(fallback);
    }

    template <typename T>
    static std::optional<T> optional(const Json& object, std::string_view key) {
        const Json* member = find(object, key);
        if (!member || member->is_null()) return std::nullopt;
        auto value = as<T>(*member);
        if (!value) throw JsonError("Member \"" + std::string(key) + "\" has the wrong type");
        return value;
    }

    template <typename T>
    static T required(const Json& object, std::string_view key) {
        const Json* member = find(object, key);
        if (!member) throw JsonError("Member \"" + std::string(key) + "\" is missing");
        if (member->is_null()) throw JsonError("Member \"" + std::string(key) + "\" is null");
        auto value = as<T>(*member);
        if (!value) throw JsonError("Member \"" + std::string(key) + "\" has the wrong type");
        return std::move(*value);
    }

    // The member, or null when the value is not an object or has no such key.
    static const Json* find(const Json& object, std::string_view key) {
        if (!object.is_object()) return nullptr;
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    static void requireObject(const Json& value, std::string_view what) {
        if (!value.is_object()) throw JsonError(std::string(what) + " is not a JSON object");
    }
};

template <typename T>
std::optional<T> JsonRead::as(const Json& value) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) return value.get<bool>();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.is_string()) return value.get<std::string>();
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) return std::nullopt;
        const double v = value.get<double>();
        // A finite number beyond the type's range would be stored as infinity, or convert with
        // undefined behaviour: it is no value of this type.
        if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        if (value.is_number_integer()) {
            if (value.is_number_unsigned()) {
                const auto v = value.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
                return static_cast<T>(v);
            }
            const auto v = value.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return std::nullopt;
            return static_cast<T>(v);
        }
        if (value.is_number_float()) {
            const double v = value.get<double>();
            if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
            // Both bounds are exact powers of two: min() is 0 or -2^digits, and the exclusive
            // upper bound is 2^digits (max() itself may round up to it as a double).
            const double upperExclusive = std::ldexp(1.0, std::numeric_limits<T>::digits);
            if (v < static_cast<double>(std::numeric_limits<T>::min()) || v >= upperExclusive)
                return std::nullopt;
            return static_cast<T>(v);
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        if (!value.is_array()) return std::nullopt;
        std::vector<std::string> out;
        out.reserve(value.size());
        for (const auto& element : value) {
            if (!element.is_string()) return std::nullopt;
            out.push_back(element.get<std::string>());
        }
        return out;
    } else {
        static_assert(sizeof(T) == 0, "JsonRead: unsupported type");
    }
}

}  // namespace platform::foundation
