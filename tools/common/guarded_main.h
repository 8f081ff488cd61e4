// The tools' outermost frame: a failure that would otherwise end the process in std::terminate
// (an allocation that failed, deep inside a library or our own containers) ends it with one line
// on stderr and status 1 instead, after every destructor on the way out has run (a temporary
// file is then removed as on any other failure).
#pragma once

namespace tessarine::tools {

// Runs `body`; on an exception, prints "TOOL: out of memory" (or the exception's own words) and
// returns 1. The line is written without allocating: there may be nothing left to allocate.
int runGuarded(const char* tool, int (*body)(int argc, char** argv), int argc, char** argv);

} // namespace tessarine::tools
