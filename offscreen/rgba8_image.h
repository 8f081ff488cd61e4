// A picture as the offscreen context reads it back and the capture's encoders take it: 8-bit
// red, green, blue and alpha per pixel, rows top first. Plain data, with no GL or EGL behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarine::offscreen {

// Pixels as 4 bytes each (red, green, blue, alpha), rows top first, no padding.
struct Rgba8Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    const std::uint8_t* pixel(int x, int y) const {
        return &bytes[4 * (std::size_t(y) * width + x)];
    }
};

} // namespace tessarine::offscreen
