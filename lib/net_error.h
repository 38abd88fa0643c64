// Errors that mean "another copy of the program holds it": an open refused with the sharing
// code 32 and a refused append lock. The error handler answers them with default after raising
// the network-error flag (NETERR), so that DBOPEN and DBAPP wait and try again instead of
// stopping at an error message.
#pragma once

#include "xbase/error.h"

namespace lib {

bool isNetworkBusy(const xbase::Error& e);

// The error handler of jobs without windows (the command-line tool): a network-busy error sets
// NETERR and answers default; every other error is told through the user prompt in the words of the error dialog
// ("Errore: Spazio sul disco ... insufficiente.", "Errore: Errore di scrittura ...")
// and breaks to the job's protected block.
xbase::ErrorAnswer jobErrorHandler(const xbase::Error& e);
// For a job that turns failures into its own message: a network-busy error as above, every other
// error breaks to the job's protected block without a word.
xbase::ErrorAnswer quietErrorHandler(const xbase::Error& e);

}  // namespace lib
