// The check of the fuzz targets: a broken promise prints the condition and
// its line, then aborts, so that the fuzzer (or the replay driver) stops on
// the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define MUST(cond)                                                                          \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)
