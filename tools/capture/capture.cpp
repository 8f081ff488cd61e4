// tessarine-capture: the program's frames as pictures, drawn offscreen by the renderer itself.
//
//   tessarine-capture --frame N -o FILE.png                       the N-th frame (N >= 1)
//   tessarine-capture --frames A..B [--every K] -o DIR            DIR/frame-000123.png per frame
//   tessarine-capture --frames A..B [--every K] --gif FILE.gif    one animated GIF
//   tessarine-capture --version                                   "tessarine-capture x.y.z
//   (commit)"
//
// Bad arguments: a usage line and status 2 (--help: the usage and more on stdout, status 0); a
// file named for another format: a line that says so, status 2. No offscreen GL or a path that
// cannot be written: one line and status 1, found out before the first frame is drawn wherever it
// can be; memory running out, one line and status 1 too. A regular file appears under its final
// name only when it is complete, and a run ended by any signal that can be caught (INT, TERM,
// HUP, QUIT, PIPE, the limits, the faults...) leaves no temporary file behind.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "capture_options.h"
#include "frame_capture.h"
#include "frame_pipeline.h"
#include "gif_animation.h"
#include "output_file.h"
#include "png_file.h"
#include "temporary_files.h"
#include "tools/common/guarded_main.h"
#include "tools/common/progress.h"
#include "tools/common/version.h"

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

// Draws every frame up to the last one taken, handing over each frame the options ask for. The
// frames are taken on a second thread, in order, while the next ones are drawn.
bool renderFrames(const CaptureOptions& options, FrameCapture& capture, const TakeFrame& take) {
    tessarine::tools::Progress progress(options.lastTaken(), "frames");
    FramePipeline pipeline(take);
    while (capture.framesDrawn() < options.lastTaken()) {
        capture.drawFrame();
        const std::uint64_t frame = capture.framesDrawn();
        const bool wanted = frame >= options.first && (frame - options.first) % options.every == 0;
        if (wanted && !pipeline.submit(std::uint32_t(frame), capture.picture())) {
            break;
        }
        progress.advance(frame);
    }
    return pipeline.finish();
}

std::string framePath(const std::string& folder, std::uint32_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06u.png", frame);
    return folder + name;
}

// Made if missing, then shown to take a file: a folder that cannot is found out now, not after
// thousands of frames have been drawn.
bool prepareFolder(const std::string& folder, std::string& whyNot) {
    struct stat status {};
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        whyNot = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        whyNot = "cannot make the folder " + folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    std::string probe = folder + "/.tessarine-capture.XXXXXX";
    const int descriptor = makeTemporaryFile(probe);
    if (descriptor < 0) {
        whyNot = "cannot write in the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    close(descriptor);
    removeTemporaryFile(probe);
    return true;
}

// The one file is opened before the run, so that a wrong path is told at once and a FIFO's
// reader sees one open, one picture and one close.
int capturePng(const CaptureOptions& options, FrameCapture& capture) {
    OutputFile file(options.path);
    if (!file.isOpen()) {
        return failure(file.whyNot());
    }
    PngWriter writer;
    std::string whyNot;
    const bool done = renderFrames(options, capture, [&](std::uint32_t, const Rgba8Image& image) {
        return writer.write(file, image, whyNot);
    });
    return done ? 0 : failure(whyNot);
}

int capturePngFolder(const CaptureOptions& options, FrameCapture& capture) {
    std::string whyNot;
    if (!prepareFolder(options.path, whyNot)) {
        return failure(whyNot);
    }
    PngWriter writer;
    const bool done =
        renderFrames(options, capture, [&](std::uint32_t frame, const Rgba8Image& image) {
            return writer.write(framePath(options.path, frame), image, whyNot);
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

int runCapture(const CaptureOptions& options, FrameCapture& capture) {
    switch (options.output) {
    case Output::pngFile:
        return capturePng(options, capture);
    case Output::pngDirectory:
        return capturePngFolder(options, capture);
    case Output::gif:
        return captureGif(options, capture);
    }
    return 1;
}

int captureMain(int argc, char** argv) {
    if (tessarine::tools::asksForVersion(argc, argv)) {
        return tessarine::tools::printVersion("tessarine-capture");
    }
    if (asksForHelp(argc, argv)) {
        std::fputs(captureUsage, stdout);
        std::fputs(captureHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const auto options = parseCaptureOptions(argc, argv);
    if (!options) {
        std::fputs(captureUsage, stderr);
        return 2;
    }
    if (const std::string misnamed = misnamedOutput(*options); !misnamed.empty()) {
        std::fprintf(stderr, "tessarine-capture: %s\n", misnamed.c_str());
        return 2;
    }
    removeTemporaryFilesOnSignals();
    std::string whyNot;
    const auto capture = FrameCapture::create(whyNot);
    if (!capture) {
        return failure(whyNot);
    }
    return runCapture(*options, *capture);
}

} // namespace

int main(int argc, char** argv) {
    return tessarine::tools::runGuarded("tessarine-capture", captureMain, argc, argv);
}
