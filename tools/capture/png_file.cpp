// libpng's simplified writer: no setjmp in our code, and errors come back as a flag and a message.
#include "png_file.h"

#include <cstdio>
#include <png.h>
#include <vector>

#include "replacing_file.h"

namespace tessarine::capture {
namespace {

// The colour buffer's alpha carries nothing on the program's RGB565 buffer: drop it.
std::vector<std::uint8_t> rgbOf(const offscreen::Rgba8Image& image) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.bytes.size() / 4 * 3);
    for (std::size_t i = 0; i < image.bytes.size(); i += 4) {
        rgb.insert(rgb.end(), &image.bytes[i], &image.bytes[i] + 3);
    }
    return rgb;
}

} // namespace

bool writePng(const std::string& path, const offscreen::Rgba8Image& image, std::string& whyNot) {
    ReplacingFile file(path);
    FILE* stream = file.isOpen() ? fdopen(file.takeDescriptor(), "wb") : nullptr;
    if (stream == nullptr) {
        whyNot = file.whyNot();
        return false;
    }
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = png_uint_32(image.width);
    description.height = png_uint_32(image.height);
    description.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> rgb = rgbOf(image);
    const bool encoded = png_image_write_to_stdio(&description, stream, 0, rgb.data(), 0, nullptr);
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    const bool closed = std::fclose(stream) == 0;
    if (!encoded || !flushed || !closed) {
        whyNot = "cannot write " + path + ": " +
                 (encoded ? std::string("write error") : std::string(description.message));
        return false;
    }
    if (!file.commit()) {
        whyNot = file.whyNot();
        return false;
    }
    return true;
}

} // namespace tessarine::capture
