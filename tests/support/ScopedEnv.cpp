/*
 * Copies the old value before changing the variable, with an empty optional for "was unset";
 * objects for the same name must end in reverse order.
 */
#include "support/ScopedEnv.h"

#include <stdlib.h>

namespace mirelo::testing {

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) previous_ = old;
    if (value) ::setenv(name_.c_str(), value->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (previous_) ::setenv(name_.c_str(), previous_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

}  // namespace mirelo::testing
