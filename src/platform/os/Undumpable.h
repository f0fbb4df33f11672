#pragma once
// A process that holds a secret (the database password) writes no core dump and cannot be read by a
// debugger of the same account: a crash report would otherwise carry the password in the clear.

namespace qrt {

// From now on for the life of the process (the mark is not taken back: a password lives on in the
// connection, which attaches again with it). Answers false when the system refused.
bool MakeProcessUndumpable();

// Whether the mark is set.
bool ProcessIsUndumpable();

} // namespace qrt
