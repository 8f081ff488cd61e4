// A file that appears under its final name only once it is complete: it is written under a
// temporary name in the same folder and renamed at the end, so a reader never sees half of it.
#pragma once

#include <string>

namespace tessarine::capture {

class ReplacingFile {
public:
    // Creates the temporary file beside finalPath; check isOpen() and whyNot().
    explicit ReplacingFile(std::string finalPath);
    ~ReplacingFile(); // removes the temporary file unless commit() succeeded
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0 || handedOver_; }
    // Hands the open descriptor to a writer (libpng's FILE, giflib) that will close it.
    int takeDescriptor();
    // Closes the descriptor if still held, then renames the file to its final name.
    bool commit();

    const std::string& finalPath() const { return finalPath_; }
    // One line on the last failure, naming the final path.
    const std::string& whyNot() const { return whyNot_; }

private:
    void fail(const char* what);

    std::string finalPath_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    bool handedOver_ = false;
    bool committed_ = false;
    std::string whyNot_;
};

} // namespace tessarine::capture
