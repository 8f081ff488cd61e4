// The only file that sees the generated version header, so that a new commit rebuilds one file.
#include "version.h"

#include <cstdio>
#include <string_view>

#include "tessarine_version.h"

namespace tessarine::tools {

const char* versionText() {
    return TESSARINE_VERSION;
}

bool asksForVersion(int argc, const char* const* argv) {
    return argc == 2 && std::string_view(argv[1]) == "--version";
}

int printVersion(const char* name) {
    const bool written = std::printf("%s %s\n", name, versionText()) >= 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace tessarine::tools
