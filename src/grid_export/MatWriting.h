#pragma once
// Writes a MAT file's variables (libmatio's Mat_VarWrite, one blocking call per variable) on a thread of its
// own (DetachedCall.h), as a workbook's packing is, so that the caller stays free to report progress and to
// give the writing up. The thread owns the open file and the parts from the start on and frees both when it
// is done, also when nobody waits for it any more.
#include "DetachedCall.h"
#include "MatVariables.h"

#include <QString>

#include <chrono>
#include <vector>

struct _mat_t;

namespace qrt {

// libmatio and HDF5 tell nothing on standard error (their messages are kept for the failure's text); in
// every thread that calls them.
void QuietMatio();

class TMatWriting {
public:
    // Starts writing each part, then Info, and closes mat; takes mat and the parts. Destroying the object
    // gives the writing up when it has not ended.
    TMatWriting(_mat_t* mat, std::vector<TMatPart> parts, TMatInfo info, bool compress);

    // Waits at most `wait`; answers whether the writing has ended.
    bool WaitFor(std::chrono::milliseconds wait) { return call_.WaitFor(wait); }
    // After the end: empty when the file was written, else the library's message; and the system's reason
    // (errno) the library left, 0 when none.
    QString Error() const { return call_.Result().error; }
    int SystemError() const { return call_.Result().systemError; }
    // After the end: the system's reason for the last failed call the library made (errno), 0 when none.
    int LastSystemError() const { return call_.Result().lastSystemError; }

private:
    struct TOutcome {
        QString error;
        int systemError = 0;
        int lastSystemError = 0;
    };
    TDetachedCall<TOutcome> call_;
};

// Whether the MAT v7 file at fd holds exactly `variables` elements after its header, each as long as its tag
// says (what a write that failed unseen leaves short).
bool MatElementsWhole(int fd, size_t variables);

// The library's latest message in this thread (empty: none), and forgetting it.
QString TakeMatioMessage();

} // namespace qrt
