// The command line of tessarine-capture, parsed strictly: anything unexpected is a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessarine::capture {

inline constexpr const char* captureUsage =
    "usage: tessarine-capture --frame N -o FILE.png | --frames A..B [--every K] "
    "(-o DIR | --gif FILE.gif)   (N, A >= 1; A <= B; K >= 1)\n";

// --help and -h: the usage line, then what each output is.
inline constexpr const char* captureHelp =
    "\n"
    "Draws the program's frames offscreen (800 x 600, its own RGB565 colour buffer) and writes\n"
    "them as pictures; frame N shows the swarm after N steps, the same on every run.\n"
    "\n"
    "  --frame N -o FILE.png        frame N as one PNG file\n"
    "  --frames A..B -o DIR         frames A to B as DIR/frame-000123.png, one PNG per frame\n"
    "  --frames A..B --gif FILE     frames A to B as one animated GIF89a, 25 frames a second,\n"
    "                               looping forever\n"
    "  --every K                    with --frames: only every K-th frame from A on\n"
    "  --version                    \"tessarine-capture x.y.z (commit)\"; no commit for a\n"
    "                               tagged release\n"
    "\n"
    "A PNG file holds the frame's exact colours: a palette image when it has at most 256 (the\n"
    "swarm's frames do), its indices 1, 2, 4 or 8 bits as few as the colours need, else 8-bit\n"
    "RGB. Each GIF frame has its own exact colour table (a frame of more than 256 colours would\n"
    "be reduced to 256). A file's name must end in .png or .gif as its format. A regular file\n"
    "appears under its name only when complete; a device, a FIFO or /dev/stdout is written\n"
    "straight through, whatever its name.\n"
    "Status: 0 done, 1 cannot draw or write (or memory ran out), 2 bad arguments (a file named\n"
    "for another format among them).\n";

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

// Empty when the output's name fits its format; otherwise the line that says why not. A file
// written through a temporary one (a regular file, or a name not yet taken) must end in .png for
// --frame and in .gif for --gif, in any case; a device, a FIFO or /dev/stdout may have any name
// (and a folder is refused when it is opened).
std::string misnamedOutput(const CaptureOptions& options);

// True for a command line that is just --help or -h.
bool asksForHelp(int argc, const char* const* argv);

} // namespace tessarine::capture
