// Temporary files that an interrupted run must not leave behind: while one is registered here,
// any signal that would end the process (INT, TERM, HUP, QUIT, PIPE, USR1, ALRM, XCPU, XFSZ, the
// real-time ones, and the faults SEGV, BUS, FPE, ILL, TRAP, ABRT...) removes it before the process
// ends by that same signal. Only KILL cannot be caught.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace tessarine::capture {

// Installs the handlers; call once, before the first temporary file is made.
void removeTemporaryFilesOnSignals();

// The handled signals that come from outside (kill, a terminal, a timer): the ones a thread may
// block to leave them to another. The faults are not among them.
sigset_t signalsFromOutside();

// write(2), with a write past the file-size limit (ulimit -f) failing as EFBIG instead of ending
// the process by SIGXFSZ.
ssize_t writeWithinSizeLimit(int descriptor, const void* data, std::size_t size);

// mkstemp on `pattern` (ending in XXXXXX, replaced by the name made), registered at once; -1 with
// errno set when it cannot be made.
int makeTemporaryFile(std::string& pattern);

// Renames the file to its final name, or removes it; either way it is no longer registered.
bool renameTemporaryFile(const std::string& temporaryPath, const std::string& finalPath);
void removeTemporaryFile(const std::string& temporaryPath);

} // namespace tessarine::capture
