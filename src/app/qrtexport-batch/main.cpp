// qrtexport-batch: The export command without a window; its logic lives in its library.
#include "batch/BatchProgram.h"

int main(int argc, char* argv[]) {
    return qrt::RunBatchProgram(argc, argv);
}
