// A test seam set for a scope: the constructor puts the value in place
// through the seam's setter (which returns what it replaces), the
// destructor puts back what was there before, however the scope is left.
// Guards nest, and a seam the program set at start-up (the desktop's event
// pump) is back when the test's scope ends.
//
//     const ScopedSeam<&SetRetryTiming> fast({10ms, 200ms});
#pragma once

#include <utility>

namespace dorv::testing {

template <auto Set>
class ScopedSeam;

template <class Value, Value (*Set)(Value)>
class ScopedSeam<Set> {
public:
    explicit ScopedSeam(Value value) : saved_(Set(std::move(value))) {}
    ~ScopedSeam() { Set(std::move(saved_)); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;

private:
    Value saved_;
};

}  // namespace dorv::testing
