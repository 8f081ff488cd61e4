// The kind of output is decided once, when it is opened: by what the path names after every
// symbolic link is followed.
#include "output_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "temporary_files.h"

namespace tessarine::capture {
namespace {

constexpr std::size_t bufferSize = 64 * 1024;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The path a chain of symbolic links ends at, whether or not that exists yet; nothing (errno
// set) when the chain is too long or a link cannot be read.
std::optional<std::string> followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) {
            return std::nullopt;
        }
        const std::string named(target, std::size_t(length));
        path = named.starts_with('/') ? named : folderOf(path) + named;
    }
    errno = ELOOP;
    return std::nullopt;
}

// /dev/stdout and its kind name a descriptor we already hold: write to that very one (a pipe
// behind /proc/self/fd has no path to follow, and a redirected file keeps the shell's offset).
int inheritedDescriptor(const std::string& path) {
    if (path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix)) {
            continue;
        }
        const std::string_view number = std::string_view(path).substr(prefix.size());
        if (!number.empty() && number.size() <= 6 &&
            number.find_first_not_of("0123456789") == std::string_view::npos) {
            return std::stoi(std::string(number));
        }
    }
    return -1;
}

// mkstemp makes the file private (0600); a finished picture gets the usual permissions.
void giveUsualPermissions(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

} // namespace

bool replacesAFile(const std::string& path) {
    if (inheritedDescriptor(path) >= 0) {
        return false;
    }
    const std::optional<std::string> target = followLinks(path);
    struct stat status {};
    return target && (stat(target->c_str(), &status) != 0 || S_ISREG(status.st_mode));
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    const int inherited = inheritedDescriptor(path_);
    if (inherited >= 0) {
        openStraight(fcntl(inherited, F_DUPFD_CLOEXEC, 0));
        return;
    }
    const std::optional<std::string> target = followLinks(path_);
    if (!target) {
        fail("cannot open", errno);
        return;
    }
    struct stat status {};
    const bool exists = stat(target->c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        fail("cannot write", EISDIR);
    } else if (exists && !S_ISREG(status.st_mode)) {
        openStraight(open(target->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    } else {
        openReplacing(*target);
    }
}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    if (!temporaryPath_.empty()) {
        removeTemporaryFile(temporaryPath_);
    }
}

void OutputFile::openStraight(int descriptor) {
    if (descriptor < 0) {
        fail("cannot open", errno);
        return;
    }
    descriptor_ = descriptor;
    buffer_.reserve(bufferSize);
}

// Everything that may allocate comes before the file is made, so that a failed allocation (an
// exception) cannot leave a temporary file that nothing knows of.
void OutputFile::openReplacing(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    std::string pattern = folderOf(target) + "." +
                          (slash == std::string::npos ? target : target.substr(slash + 1)) +
                          ".XXXXXX";
    finalPath_ = target;
    buffer_.reserve(bufferSize);
    const int descriptor = makeTemporaryFile(pattern);
    if (descriptor < 0) {
        fail("cannot create", errno);
        return;
    }
    temporaryPath_ = std::move(pattern);
    descriptor_ = descriptor;
    giveUsualPermissions(descriptor_);
}

bool OutputFile::write(const void* data, std::size_t size) {
    if (failed_ || descriptor_ < 0) {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (buffer_.size() + size > bufferSize && !flush()) {
        return false;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return buffer_.size() < bufferSize || flush();
}

// write(2) until all of it is taken: a pipe or a signal may take it in parts. Past the file-size
// limit the write fails as EFBIG ("File too large"), and the temporary file goes with the run.
bool OutputFile::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written =
            writeWithinSizeLimit(descriptor_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return fail("cannot write", written < 0 ? errno : EIO);
        }
        done += std::size_t(written);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::commit() {
    if (failed_ || descriptor_ < 0 || !flush()) {
        return fail("cannot write", EIO);
    }
    // Errors a file system reports only at the end (NFS, a quota) come back from close(2).
    if (close(std::exchange(descriptor_, -1)) != 0) {
        return fail("cannot write", errno);
    }
    if (!temporaryPath_.empty() &&
        !renameTemporaryFile(std::exchange(temporaryPath_, std::string()), finalPath_)) {
        return fail("cannot write", errno);
    }
    return true;
}

// Keeps the first failure: it is the one that says what went wrong.
bool OutputFile::fail(const char* what, int error) {
    if (!failed_) {
        failed_ = true;
        whyNot_ = std::string(what) + " " + path_ + ": " + std::strerror(error);
    }
    return false;
}

} // namespace tessarine::capture
