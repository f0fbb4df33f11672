#pragma once
// What of an order an export takes. Default: nothing chosen, that is the whole order, every column, as the
// export command has always written it.
namespace qrt {

struct TExportSelection {
    // Whether anything is chosen; with nothing chosen every file is the whole order's, byte for byte.
    bool Chosen() const { return false; }
};

} // namespace qrt
