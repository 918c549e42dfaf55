#pragma once
// A property that does not hold ends the run, so that libFuzzer keeps the input that broke it; the
// line of the property is printed first, so the log says which one.
#include <cstdio>
#include <cstdlib>

inline void Require(bool property, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (property) return;
    std::fprintf(stderr, "property failed: %s:%d\n", file, line);
    std::abort();
}
