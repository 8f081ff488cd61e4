// giflib's low-level writer: screen, loop extension, then per frame a delay and an image.
#include "gif_animation.h"

#include <algorithm>
#include <gif_lib.h>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::capture {
namespace {

bool quantise(const offscreen::Rgba8Image& image, IndexedFrame& frame) {
    const std::size_t count = std::size_t(image.width) * image.height;
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (std::size_t i = 0; i < count; ++i) {
        red[i] = image.bytes[4 * i];
        green[i] = image.bytes[4 * i + 1];
        blue[i] = image.bytes[4 * i + 2];
    }
    int size = 256;
    std::vector<GifColorType> colours(256);
    frame.indices.assign(count, 0);
    if (GifQuantizeBuffer(unsigned(image.width), unsigned(image.height), &size, red.data(),
                          green.data(), blue.data(), frame.indices.data(),
                          colours.data()) != GIF_OK) {
        return false;
    }
    frame.colours.clear();
    for (int i = 0; i < size; ++i) {
        frame.colours.push_back({colours[i].Red, colours[i].Green, colours[i].Blue});
    }
    return true;
}

// giflib wants a table whose size is a power of two; the padding is never referenced.
ColorMapObject* colourTable(const std::vector<IndexedColour>& colours) {
    int size = 2;
    while (std::size_t(size) < colours.size()) {
        size *= 2;
    }
    ColorMapObject* table = GifMakeMapObject(size, nullptr);
    for (std::size_t i = 0; table != nullptr && i < colours.size(); ++i) {
        table->Colors[i] = GifColorType{colours[i].red, colours[i].green, colours[i].blue};
    }
    return table;
}

// giflib's output function: all it writes goes through the file, which keeps the first error.
int writeToFile(GifFileType* gif, const GifByteType* data, int length) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file->write(data, std::size_t(length)) ? length : 0;
}

} // namespace

GifAnimation::GifAnimation(const std::string& path, int width, int height, int delayCentiseconds)
    : file_(path), delay_(delayCentiseconds) {
    if (!file_.isOpen()) {
        whyNot_ = file_.whyNot();
        return;
    }
    int error = 0;
    gif_ = EGifOpen(&file_, writeToFile, &error);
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
        EGifCloseFile(gif_, &error); // an unfinished file is then removed by file_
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
    IndexedFrame& frame = frame_;
    if (!indexExactly(image, frame)) {
        if (!quantise(image, frame)) {
            whyNot_ = "cannot reduce a frame to 256 colours for " + file_.path();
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
        table != nullptr &&
        EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
        EGifPutImageDesc(gif_, 0, 0, image.width, image.height, false, table) == GIF_OK &&
        putImageData(std::max(2, table->BitsPerPixel));
    GifFreeMapObject(table);
    return written || fail(table == nullptr ? E_GIF_ERR_NOT_ENOUGH_MEM : gif_->Error);
}

// giflib has written the code size byte; the data is ours, handed over block by block.
bool GifAnimation::putImageData(int codeSize) {
    const std::vector<std::uint8_t>& blocks =
        lzw_.compress(frame_.indices.data(), frame_.indices.size(), codeSize);
    for (std::size_t at = 0; at < blocks.size(); at += std::size_t(blocks[at]) + 1) {
        const int put =
            at == 0 ? EGifPutCode(gif_, codeSize, &blocks[at]) : EGifPutCodeNext(gif_, &blocks[at]);
        if (put != GIF_OK) {
            return false;
        }
    }
    return EGifPutCodeNext(gif_, nullptr) == GIF_OK; // the empty block that ends the data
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

// A failed write says why in the file's own words (the device is full, say); giflib's code only
// says that a write failed. giflib has no words for a code it did not set (0, after a failed
// allocation of its own that it did not record).
bool GifAnimation::fail(int errorCode) {
    const char* said = GifErrorString(errorCode);
    whyNot_ = !file_.whyNot().empty()
                  ? file_.whyNot()
                  : "cannot write " + file_.path() + ": " +
                        (said != nullptr ? said : "giflib error " + std::to_string(errorCode));
    return false;
}

} // namespace tessarine::capture
