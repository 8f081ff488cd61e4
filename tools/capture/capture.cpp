// tessarine-capture: the program's frames as pictures, drawn offscreen by the renderer itself.
//
//   tessarine-capture --frame N -o FILE.png                       the N-th frame (N >= 1)
//   tessarine-capture --frames A..B [--every K] -o DIR            DIR/frame-000123.png per frame
//   tessarine-capture --frames A..B [--every K] --gif FILE.gif    one animated GIF
//
// Bad arguments: a usage line and status 2. No offscreen GL or a path that cannot be written:
// one line and status 1. A file appears under its final name only when it is complete.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "capture_options.h"
#include "frame_capture.h"
#include "gif_animation.h"
#include "png_file.h"
#include "progress.h"

namespace {

using namespace tessarine::capture;
using tessarine::offscreen::Rgba8Image;

// 25 pictures a second, whatever the stride: --every sets how fast the swarm seems to move.
constexpr int gifDelayCentiseconds = 4;

using TakeFrame = std::function<bool(std::uint32_t frame, const Rgba8Image& image)>;

int failure(const std::string& why) {
    std::fprintf(stderr, "tessarine-capture: %s\n", why.c_str());
    return 1;
}

// Draws every frame up to the last one taken, handing over each frame the options ask for.
bool renderFrames(const CaptureOptions& options, FrameCapture& capture, const TakeFrame& take) {
    tessarine::tools::Progress progress(options.lastTaken());
    while (capture.framesDrawn() < options.lastTaken()) {
        capture.drawFrame();
        const std::uint64_t frame = capture.framesDrawn();
        const bool wanted = frame >= options.first && (frame - options.first) % options.every == 0;
        if (wanted && !take(std::uint32_t(frame), capture.picture())) {
            return false;
        }
        progress.advance(frame);
    }
    return true;
}

std::string framePath(const std::string& folder, std::uint32_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06u.png", frame);
    return folder + name;
}

bool makeFolder(const std::string& folder, std::string& whyNot) {
    struct stat status {};
    if (mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && stat(folder.c_str(), &status) == 0 &&
                                              S_ISDIR(status.st_mode))) {
        return true;
    }
    whyNot = "cannot make the folder " + folder + ": " + std::strerror(errno == EEXIST ? ENOTDIR : errno);
    return false;
}

int capturePngs(const CaptureOptions& options, FrameCapture& capture) {
    std::string whyNot;
    if (options.output == Output::pngFile) {
        const ReplacingFile probe(options.path); // find out before a long run, not after it
        if (!probe.isOpen()) {
            return failure(probe.whyNot());
        }
    } else if (!makeFolder(options.path, whyNot)) {
        return failure(whyNot);
    }
    const bool done = renderFrames(options, capture, [&](std::uint32_t frame, const Rgba8Image& image) {
        const bool single = options.output == Output::pngFile;
        return writePng(single ? options.path : framePath(options.path, frame), image, whyNot);
    });
    return done ? 0 : failure(whyNot);
}

int captureGif(const CaptureOptions& options, FrameCapture& capture) {
    GifAnimation gif(options.path, captureWidth, captureHeight, gifDelayCentiseconds);
    if (!gif.isOpen()) {
        return failure(gif.whyNot());
    }
    const bool done = renderFrames(options, capture, [&](std::uint32_t, const Rgba8Image& image) {
        return gif.addFrame(image);
    });
    return done && gif.finish() ? 0 : failure(gif.whyNot());
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parseCaptureOptions(argc, argv);
    if (!options) {
        std::fputs(captureUsage, stderr);
        return 2;
    }
    std::string whyNot;
    const auto capture = FrameCapture::create(whyNot);
    if (!capture) {
        return failure(whyNot);
    }
    return options->output == Output::gif ? captureGif(*options, *capture)
                                          : capturePngs(*options, *capture);
}
