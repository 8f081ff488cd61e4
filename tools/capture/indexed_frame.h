// A frame as colour indices and the table they point into, for the outputs that keep at most 256
// colours exactly (GIF, and palette PNG). Built into buffers kept from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "offscreen/rgba8_image.h"

namespace tessarine::capture {

struct IndexedColour {
    std::uint8_t red, green, blue;
};

struct IndexedFrame {
    std::vector<std::uint8_t> indices;  // one per pixel, rows top first
    std::vector<IndexedColour> colours; // in order of first appearance
};

// Exact when the image has at most 256 colours (alpha ignored); false when it has more, with the
// frame's contents then unspecified.
bool indexExactly(const offscreen::Rgba8Image& image, IndexedFrame& frame);

} // namespace tessarine::capture
