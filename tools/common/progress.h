// A progress bar on stderr for long runs. It stays silent unless stderr is a terminal and the run
// has already taken about a second, so short runs and redirected output see nothing.
#pragma once

#include <chrono>
#include <cstdint>

namespace tessarine::tools {

class Progress {
public:
    explicit Progress(std::uint64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Cheap enough to call on every unit of work: it looks at the clock only now and then.
    void advance(std::uint64_t done);

private:
    void draw(std::uint64_t done);

    std::uint64_t total_;
    bool terminal_;
    bool shown_ = false;
    std::uint64_t nextCheck_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

} // namespace tessarine::tools
