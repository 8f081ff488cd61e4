// giflib's low-level writer: screen, loop extension, then per frame a delay and an image.
#include "gif_animation.h"

#include <gif_lib.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessarine::capture {
namespace {

// A frame as colour indices with the table they point into.
struct IndexedFrame {
    std::vector<GifPixelType> indices;
    std::vector<GifColorType> colours;
};

std::uint32_t packed(const std::uint8_t* pixel) {
    return std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
}

// Exact when the frame has at most 256 colours; false when it has more.
bool indexExactly(const offscreen::Rgba8Image& image, IndexedFrame& frame) {
    std::unordered_map<std::uint32_t, GifPixelType> seen;
    frame.indices.reserve(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < image.bytes.size(); i += 4) {
        const std::uint8_t* pixel = &image.bytes[i];
        const auto [at, added] = seen.try_emplace(packed(pixel), GifPixelType(seen.size()));
        if (added) {
            if (seen.size() > 256) {
                return false;
            }
            frame.colours.push_back({pixel[0], pixel[1], pixel[2]});
        }
        frame.indices.push_back(at->second);
    }
    return true;
}

bool quantise(const offscreen::Rgba8Image& image, IndexedFrame& frame) {
    const std::size_t count = std::size_t(image.width) * image.height;
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (std::size_t i = 0; i < count; ++i) {
        red[i] = image.bytes[4 * i];
        green[i] = image.bytes[4 * i + 1];
        blue[i] = image.bytes[4 * i + 2];
    }
    int size = 256;
    frame.indices.assign(count, 0);
    frame.colours.assign(256, GifColorType{});
    if (GifQuantizeBuffer(unsigned(image.width), unsigned(image.height), &size, red.data(),
                          green.data(), blue.data(), frame.indices.data(),
                          frame.colours.data()) != GIF_OK) {
        return false;
    }
    frame.colours.resize(std::size_t(size));
    return true;
}

// giflib wants a table whose size is a power of two; the padding is never referenced.
ColorMapObject* colourTable(std::vector<GifColorType> colours) {
    std::size_t size = 2;
    while (size < colours.size()) {
        size *= 2;
    }
    colours.resize(size, GifColorType{0, 0, 0});
    return GifMakeMapObject(int(size), colours.data());
}

} // namespace

GifAnimation::GifAnimation(const std::string& path, int width, int height, int delayCentiseconds)
    : file_(path), delay_(delayCentiseconds) {
    if (!file_.isOpen()) {
        whyNot_ = file_.whyNot();
        return;
    }
    int error = 0;
    gif_ = EGifOpenFileHandle(file_.takeDescriptor(), &error);
    if (gif_ == nullptr) {
        fail(error);
    } else if (!writeHeader(width, height)) {
        fail(gif_->Error);
        EGifCloseFile(std::exchange(gif_, nullptr), &error);
    }
}

GifAnimation::~GifAnimation() {
    if (gif_ != nullptr) {
        int error = 0;
        EGifCloseFile(gif_, &error); // the file is then removed, unfinished, by file_
    }
}

bool GifAnimation::writeHeader(int width, int height) {
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) != GIF_OK) {
        return false;
    }
    // The NETSCAPE2.0 application block with a loop count of 0: repeat forever.
    static const GifByteType loopForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif_, 3, loopForever) == GIF_OK &&
           EGifPutExtensionTrailer(gif_) == GIF_OK;
}

bool GifAnimation::addFrame(const offscreen::Rgba8Image& image) {
    IndexedFrame frame;
    if (!indexExactly(image, frame)) {
        frame = IndexedFrame{};
        if (!quantise(image, frame)) {
            whyNot_ = "cannot reduce a frame to 256 colours for " + file_.finalPath();
            return false;
        }
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ColorMapObject* table = colourTable(frame.colours);
    const bool written =
        EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
        EGifPutImageDesc(gif_, 0, 0, image.width, image.height, false, table) == GIF_OK &&
        EGifPutLine(gif_, frame.indices.data(), int(frame.indices.size())) == GIF_OK;
    GifFreeMapObject(table);
    return written || fail(gif_->Error);
}

bool GifAnimation::finish() {
    int error = 0;
    const int closed = EGifCloseFile(std::exchange(gif_, nullptr), &error);
    if (closed != GIF_OK) {
        return fail(error);
    }
    if (!file_.commit()) {
        whyNot_ = file_.whyNot();
        return false;
    }
    return true;
}

bool GifAnimation::fail(int errorCode) {
    whyNot_ = "cannot write " + file_.finalPath() + ": " + GifErrorString(errorCode);
    return false;
}

} // namespace tessarine::capture
