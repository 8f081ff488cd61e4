// The command line of tessarine-capture, parsed strictly: anything unexpected is a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessarine::capture {

inline constexpr const char* captureUsage =
    "usage: tessarine-capture --frame N -o FILE.png | --frames A..B [--every K] "
    "(-o DIR | --gif FILE.gif)   (N, A >= 1; A <= B; K >= 1)\n";

enum class Output { pngFile, pngDirectory, gif };

struct CaptureOptions {
    Output output = Output::pngFile;
    std::string path;
    std::uint32_t first = 1; // frames first, first + every, ... up to last
    std::uint32_t last = 1;
    std::uint32_t every = 1;

    // The last frame actually taken: the range's end rounded down onto the stride.
    std::uint32_t lastTaken() const { return first + (last - first) / every * every; }
};

std::optional<CaptureOptions> parseCaptureOptions(int argc, const char* const* argv);

} // namespace tessarine::capture
