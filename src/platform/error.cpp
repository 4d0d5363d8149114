// SPDX-License-Identifier: MIT
#include "platform/error.h"

#include <cstdio>
#include <cstdlib>

namespace ftes::platform {

// Ending in abort() keeps the [[noreturn]] promise, so the callers never go on to dereference an
// empty optional.
void wrong_side_of_result(const char* side) {
    std::fprintf(
        stderr, "ftes-charts: internal fault: the %s of a Result read where there is none\n", side);
    std::abort();
}

}  // namespace ftes::platform
