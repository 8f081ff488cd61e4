// The radial falloff image: 256 x 256 texels, brightest at texel (128, 128), fading by 1.8 per
// texel of distance. It is uploaded once and never sampled (texturing stays off).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarine {

inline constexpr int falloffSize = 256;
inline constexpr std::size_t falloffBytes = 4u * falloffSize * falloffSize; // RGBA, 8 bits each

// The value of texel (row, column): floor(255 - 1.8 n) for n = truncated distance, 0 past n = 141.
std::uint8_t falloffValue(int row, int column);

// Fills falloffBytes bytes, rows in order; all four bytes of a texel hold its value.
void fillFalloffImage(std::uint8_t* image);

} // namespace tessarine
