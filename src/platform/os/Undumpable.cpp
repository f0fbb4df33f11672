/*
 * Sets and reads the kernel's per-process dumpable flag through prctl.
 */
#include "Undumpable.h"

#include <sys/prctl.h>

namespace qrt {

bool MakeProcessUndumpable() {
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

// Here 0 is the flag's value, not a success code; a failed call (-1) answers false.
bool ProcessIsUndumpable() {
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace qrt
