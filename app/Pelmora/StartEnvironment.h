#pragma once

/// The environment of the program's run, set whole before its second thread.
///
/// The C library moves the environment's table to add a variable and frees the old one, and every host name lookup,
/// every local time and the bus library read that table without a lock, on whichever thread asks. So every variable
/// that the run or one of its libraries sets is made to exist here, first in `main`; from then on only values change,
/// which leaves the table where it is.
namespace Pelmora::StartEnvironment {

void prepare();

} // namespace Pelmora::StartEnvironment
