// Standard output that keeps its first failure: each write and the final flush and close record
// errno, so that the tool can end with the reason instead of passing off a cut-short output.
#include "checked_output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tessarine::tools {
namespace {

int firstError = 0;
bool printed = false;

void keep(int error) {
    if (firstError == 0) {
        firstError = error != 0 ? error : EIO;
    }
}

} // namespace

void printOutput(const char* format, ...) {
    printed = true;
    std::va_list arguments;
    va_start(arguments, format);
    errno = 0;
    if (std::vprintf(format, arguments) < 0) {
        keep(errno);
    }
    va_end(arguments);
}

bool closeOutput(std::string& whyNot) {
    if (!printed) {
        return true;
    }
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        keep(errno);
    }
    errno = 0;
    if (std::fclose(stdout) != 0) {
        keep(errno);
    }
    if (firstError != 0) {
        whyNot = std::strerror(firstError);
        return false;
    }
    return true;
}

} // namespace tessarine::tools
