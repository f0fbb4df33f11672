// qrtexport-password: The password command; its logic lives in its library.
#include "password/PasswordCommand.h"

int main(int argc, char* argv[]) {
    return qrt::RunPasswordProgram(argc, argv);
}
