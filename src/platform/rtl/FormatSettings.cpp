/*
 * Holds the one settings object in a function-local static, built on first call.
 */
#include "FormatSettings.h"

namespace qrt {

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

} // namespace qrt
