// What the window procedure has learnt from the messages so far: which keys are down and whether
// the window is minimised. Written by windowProcedure only; the main loop reads it between frames.
#pragma once

#include <array>
#include <cstddef>

namespace tessarine {

struct InputState {
    static constexpr std::size_t keyCount = 256; // one flag per virtual-key code

    std::array<bool, keyCount> keyDown{}; // true from a key's WM_KEYDOWN until its WM_KEYUP
    bool windowActive = true;             // false while the window is minimised
};

extern InputState inputState;

} // namespace tessarine
