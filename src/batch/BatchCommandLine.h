#pragma once
// The command line of qrtexport-batch as a table: what BatchOptions reads, --help prints and the manual
// page says.
#include "platform/os/OptionTable.h"

namespace qrt {

// The options' names in the table, handed back with each use.
enum class TBatchOption {
    Orders, // the operands: test numbers
    Key,
    All,
    PerComponent,
    Format,
    MatVersion,
    Output,
    List,
    Search,
    Quiet,
    Json,
    Manifest,
    KeepGoing,
    Columns,
    From,
    To,
    Components,
    Profile,
    Chart,
    Size,
    Changed,
    State,
    Settle,
    RebuildState,
    Watch,
    Wait,
    PasswordFile,
    Language,
    Help,
    Version,
};

// Built anew on each call, so that its texts are those of the language in use.
TCommandLine BatchCommandLine();

} // namespace qrt
