#pragma once

namespace qrt {

// The MAT file a MATLAB export writes: v7 (compressed, every column) or v7.3 (HDF5, numbers only).
enum class TMatVersion { V7, V73 };

} // namespace qrt
