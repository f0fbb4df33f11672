#pragma once
// The name a forward-only query's fetch thread gives itself (as /proc and debuggers show it), so a look at the
// process tells its threads from the engine's own.

namespace qrt::fb {

inline constexpr char kFetchThreadName[] = "qrt-fetch";

} // namespace qrt::fb
