// Where a picture goes. A regular file (or a name not yet taken) is written under a temporary
// name in the same folder and renamed at the end, so a reader never sees half of it and a failed
// run leaves the old file as it was. Anything else is written straight through: a device, a FIFO,
// /dev/stdout (so that a pipe works and a full device fails with its own error). A symbolic link
// is followed to what it names, which is then treated the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::capture {

// True when `path` would be written through a temporary file: it is no descriptor we hold
// (/dev/stdout and its kind), and its links lead to a regular file or to a name not yet taken.
bool replacesAFile(const std::string& path);

class OutputFile {
public:
    // Opens the output at once; check isOpen() and whyNot().
    explicit OutputFile(std::string path);
    ~OutputFile(); // removes the temporary file unless commit() succeeded
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // Buffered; false once any write has failed (whyNot then says why).
    bool write(const void* data, std::size_t size);
    // Writes what is buffered, closes, and renames a temporary file to its final name.
    bool commit();

    const std::string& path() const { return path_; }
    // One line on the first failure, naming the path as given.
    const std::string& whyNot() const { return whyNot_; }

private:
    void openStraight(int descriptor);
    void openReplacing(const std::string& target);
    bool flush();
    bool fail(const char* what, int error);

    std::string path_;
    std::string finalPath_;     // what the path names once its links are followed
    std::string temporaryPath_; // empty when writing straight through
    int descriptor_ = -1;
    bool failed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::string whyNot_;
};

} // namespace tessarine::capture
