// PNG output through libpng, rows top first, written whole or not at all: a frame of at most 256
// colours as an exact palette image (a third of the bytes to compress, and a smaller file), any
// other as 8-bit RGB.
#pragma once

#include <cstdint>
#include <png.h>
#include <string>
#include <vector>

#include "indexed_frame.h"
#include "offscreen/rgba8_image.h"
#include "output_file.h"

namespace tessarine::capture {

class PngWriter {
public:
    // False, with whyNot set to one line, when the file cannot be written; the final name is then
    // left as it was.
    bool write(const std::string& path, const offscreen::Rgba8Image& image, std::string& whyNot);
    // The same into a file already open; it is committed at the end.
    bool write(OutputFile& file, const offscreen::Rgba8Image& image, std::string& whyNot);

private:
    bool encode(png_image& description, const void* pixels, const void* colourMap);

    // Buffers kept from frame to frame.
    IndexedFrame indexed_;
    std::vector<std::uint8_t> rgb_;
    std::vector<std::uint8_t> encoded_;
};

} // namespace tessarine::capture
