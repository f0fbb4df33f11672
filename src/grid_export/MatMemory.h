#pragma once
// What a MAT export holds in memory before it is written, known before its first record is read, so that
// a front end can warn of an export the memory may not hold. A MAT file keeps each column whole until
// libmatio writes it (MatVariables.h); measured: about 8 bytes per number, and per text about 100 bytes (its
// cell while the variable is written) and 4 per character (2 held, 2 more in libmatio's copy while written).
#include <QString>
#include <cstdint>
#include <vector>

namespace qrt {

class TDBGridColumns;

// One column of the file: a number, or a text of at most `characters` characters (its declared length; 0
// when unknown, as a memo's).
struct TMatColumnCost {
    bool text = false;
    int characters = 0;
};

// The columns the file takes of these grid columns: the visible ones with an exportable field.
std::vector<TMatColumnCost> MatColumnCosts(const TDBGridColumns& columns);

// The bytes `records` records of these columns hold, texts at their declared length (an upper bound).
uint64_t MatMemoryEstimate(uint64_t records, const std::vector<TMatColumnCost>& columns);

struct TMatMemory {
    uint64_t estimate = 0;  // bytes the export holds
    uint64_t available = 0; // bytes the process can take (0: unknown)

    // Whether the export would take more than half of what is available: the rest is the program's, the
    // system's and that of whatever else runs. Never when the available memory is unknown.
    bool TooLarge() const { return available > 0 && estimate > available / 2; }
};

// "Die MATLAB-Datei "/srv/Daten.mat" hält beim Schreiben etwa 1.536 MB im Arbeitsspeicher; verfügbar sind
// 2.048 MB." of the file at path.
QString MatMemoryNotice(const QString& path, const TMatMemory& memory);

} // namespace qrt
