#pragma once
// A property that does not hold ends the run, so that libFuzzer keeps the input that broke it.
#include <cstdlib>

inline void Require(bool property) {
    if (!property) std::abort();
}
