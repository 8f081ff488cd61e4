// The falloff image, computed with the standard hypot in double precision.
#include "falloff_texture.h"

#include <cmath>
#include <cstring>

namespace tessarine {

std::uint8_t falloffValue(int row, int column) {
    const double distance = std::hypot(double(row - 128), double(column - 128));
    const auto whole = static_cast<std::uint32_t>(distance); // 0 to 181
    double value = 255.0 - whole * 1.8;
    if (value < 0.0) {
        value = 0.0;
    }
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

void fillFalloffImage(std::uint8_t* image) {
    for (int row = 0; row < falloffSize; ++row) {
        for (int column = 0; column < falloffSize; ++column) {
            std::memset(image + 4 * (falloffSize * row + column), falloffValue(row, column), 4);
        }
    }
}

} // namespace tessarine
