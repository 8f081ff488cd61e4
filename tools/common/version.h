// The version every tool names for --version and `info`: the project's, with the commit unless
// the build is a tagged release.
#pragma once

namespace tessarine::tools {

// "x.y.z" or "x.y.z (commit)", as cmake/version.cmake worked it out at build time.
const char* versionText();

// True for a command line that is just --version.
bool asksForVersion(int argc, const char* const* argv);

// "NAME x.y.z (commit)" and a line feed on stdout; the status of the write (0, or 1 when it
// failed), for the tool to return.
int printVersion(const char* name);

} // namespace tessarine::tools
