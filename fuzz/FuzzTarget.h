#pragma once
// The one entry point every fuzz target defines: libFuzzer's, also called by the replay driver that runs
// the kept inputs as a test in the normal build.
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A broken property: prints what and aborts, so libFuzzer keeps the input and the replay test fails.
[[noreturn]] void FuzzFailure(const char* what);

// The file on disk of a target that reads its input from one: in the temporary folder, named after kind and
// the process, and removed when the process ends, so no run leaves it behind.
QString FuzzScratchFile(const char* kind);
