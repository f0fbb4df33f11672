/*
 * Ends the process on a broken property, without unwinding or cleanup.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}
