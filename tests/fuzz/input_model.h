// What the window procedure ought to have made of the messages delivered so far: the fuzzer keeps
// its own copy of the input state and compares the program's with it after every delivery.
#pragma once

#include <array>
#include <cstddef>

#include "fuzz_input.h"

namespace tessarine::fuzzing {

struct InputModel {
    std::array<bool, 256> keyDown{};
    bool windowActive = true;

    // Whether the procedure answers this message itself (0) instead of passing it on.
    static bool handledByProcedure(const Message& message);
    void deliver(const Message& message);
};

} // namespace tessarine::fuzzing
