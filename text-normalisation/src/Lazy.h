#pragma once

#include <mutex>
#include <optional>

namespace veve {

// A read-only table built once, on first use, by its builder function. Declared as a constant
// at namespace scope (constinit Lazy<Table> WORDS{&build_words};) it needs no dynamic
// initialisation, so no static-initialisation order applies. Threads that use it for the first
// time at once wait for the one build; afterwards every access is a plain read. The builder must
// not throw and must not use the same table.
template <class T>
class Lazy {
public:
    using Builder = T (*)();

    constexpr explicit Lazy(Builder build) : build_(build) {}
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    const T& get() const {
        std::call_once(once_, [this] { value_.emplace(build_()); });
        return *value_;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }

private:
    Builder build_;
    mutable std::once_flag once_;
    mutable std::optional<T> value_;
};

}  // namespace veve
