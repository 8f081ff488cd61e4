// mkstemp beside the target, then rename(2), which replaces the final name in one step.
#include "replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tessarine::capture {
namespace {

std::string temporaryPattern(const std::string& finalPath) {
    const std::size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp makes the file private (0600); a finished picture gets the usual permissions.
void giveUsualPermissions(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

} // namespace

ReplacingFile::ReplacingFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
    std::string pattern = temporaryPattern(finalPath_);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    descriptor_ = mkstemp(buffer.data());
    if (descriptor_ < 0) {
        fail("cannot create");
        return;
    }
    temporaryPath_ = buffer.data();
    giveUsualPermissions(descriptor_);
}

ReplacingFile::~ReplacingFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    if (!committed_ && !temporaryPath_.empty()) {
        unlink(temporaryPath_.c_str());
    }
}

int ReplacingFile::takeDescriptor() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    handedOver_ = descriptor >= 0;
    return descriptor;
}

bool ReplacingFile::commit() {
    if (descriptor_ >= 0 && close(std::exchange(descriptor_, -1)) != 0) {
        fail("cannot write");
        return false;
    }
    if (temporaryPath_.empty() || rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        fail("cannot write");
        return false;
    }
    committed_ = true;
    return true;
}

void ReplacingFile::fail(const char* what) {
    whyNot_ = std::string(what) + " " + finalPath_ + ": " + std::strerror(errno);
}

} // namespace tessarine::capture
