#include "guarded_main.h"

#include <cstdio>
#include <exception>
#include <new>

namespace tessarine::tools {

int runGuarded(const char* tool, int (*body)(int argc, char** argv), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", tool);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
    }
    return 1;
}

} // namespace tessarine::tools
