#pragma once
// qrtexport-password: puts the database password into the protected credential store, removes it, or checks
// it against the database.
//
//   qrtexport-password [--user NAME] <database name>          asks for the password, stores it and checks
//                                                             it as --check does where a server can tell
//   qrtexport-password [--user NAME] --clear <database name>  removes the stored password
//   qrtexport-password [--user NAME] --check <database name>  connects with it and says whether it is taken
//
// The database name is the one the settings key DB_QRTAK holds, taken as the program takes it (blanks and
// control characters at both ends dropped). The password is never printed.

namespace qrt {

// Runs the command with the process's arguments and answers its exit code.
int RunPasswordProgram(int argc, char* argv[]);

} // namespace qrt
