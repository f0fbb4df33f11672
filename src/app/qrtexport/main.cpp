// qrtexport: The window program; its logic lives in its library.
#include "export_window/WindowProgram.h"

int main(int argc, char* argv[]) {
    return qrt::RunWindowProgram(argc, argv);
}
