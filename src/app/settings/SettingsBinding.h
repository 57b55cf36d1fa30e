#pragma once

#include <functional>
#include <utility>

namespace mirelo {

// A two-way binding over one field of a record the controller owns. It holds no copy: every
// read takes the controller's current record, every write copies that record, replaces the
// one field and hands the whole record back to the controller's setter, which publishes and
// saves it. Main thread only.
template <class T>
class SettingsBinding {
public:
    using Value = T;

    SettingsBinding(std::function<T()> read, std::function<void(T)> write)
        : read_(std::move(read)), write_(std::move(write)) {}

    T get() const { return read_(); }
    void set(T value) const { write_(std::move(value)); }

private:
    std::function<T()> read_;
    std::function<void(T)> write_;
};

}  // namespace mirelo
