#pragma once
// Writes a MAT file's variables (libmatio's Mat_VarWrite, one blocking call per variable) on a thread of its
// own, so that the caller stays free to report progress and to give the writing up, as a workbook's packing
// is (WorkbookPacking.h). The thread owns the open file and the parts from Start on and frees both when it
// is done, also when nobody waits for it any more.
#include "MatVariables.h"

#include <QString>

#include <chrono>
#include <memory>
#include <vector>

struct _mat_t;

namespace qrt {

// libmatio and HDF5 tell nothing on standard error (their messages are kept for the failure's text); in
// every thread that calls them.
void QuietMatio();

class TMatWriting {
public:
    // Starts writing each part, then Info, and closes mat; takes mat and the parts.
    TMatWriting(_mat_t* mat, std::vector<TMatPart> parts, TMatInfo info, bool compress);
    // Gives the writing up when it has not ended: the thread finishes on its own and nobody hears of it.
    ~TMatWriting();
    TMatWriting(const TMatWriting&) = delete;
    TMatWriting& operator=(const TMatWriting&) = delete;

    // Waits at most `wait`; answers whether the writing has ended.
    bool WaitFor(std::chrono::milliseconds wait);
    // After the end: empty when the file was written, else the library's message; and the system's reason
    // (errno) the library left, 0 when none.
    QString Error() const;
    int SystemError() const;
    // After the end: the system's reason for the last failed call the library made (errno), 0 when none.
    int LastSystemError() const;

private:
    struct TState;
    std::shared_ptr<TState> state_;
};

// Whether the MAT v7 file at fd holds exactly `variables` elements after its header, each as long as its tag
// says (what a write that failed unseen leaves short).
bool MatElementsWhole(int fd, size_t variables);

// The library's latest message in this thread (empty: none), and forgetting it.
QString TakeMatioMessage();

} // namespace qrt
