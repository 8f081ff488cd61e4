// The 15-bit linear congruential generator that places the particles.
// It always starts from state 1, so every run has the same start layout.
#pragma once

#include <cstdint>

namespace tessarine {

struct RandomSource {
    std::uint32_t state = 1;

    // Advances the state (mod 2^32) and returns bits 16..30 of it: 0 to 32767.
    std::int32_t next() {
        state = state * 214013u + 2531011u;
        return static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
    }
};

} // namespace tessarine
