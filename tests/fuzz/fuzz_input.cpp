// Decoding the fuzzer's bytes into operations and messages.
#include "fuzz_input.h"

#include <array>

namespace tessarine::fuzzing {
namespace {

constexpr std::array<UINT, 24> interestingCodes = {
    WM_ACTIVATE,  WM_SYSCOMMAND, WM_CLOSE,      WM_KEYDOWN,    WM_KEYUP,       WM_SIZE,
    WM_QUIT,      WM_NULL,       WM_CREATE,     WM_DESTROY,    WM_MOVE,        WM_SETFOCUS,
    WM_KILLFOCUS, WM_PAINT,      WM_ERASEBKGND, WM_SHOWWINDOW, WM_NCCREATE,    WM_NCDESTROY,
    WM_CHAR,      WM_SYSKEYDOWN, WM_SYSKEYUP,   WM_SYSCHAR,    WM_KEYDOWN + 2, WM_SYSCOMMAND + 1,
};

constexpr std::array<std::uint64_t, 24> interestingValues = {
    0,
    1,
    2,
    VK_ESCAPE,
    0xFF,
    0x100,
    0x101,
    0x11B,
    0x7FFFFFFF,
    0x80000000,
    0xFFFFFFFF,
    0x100000000,
    0xFFFFFFFFFFFFFFFF,
    SC_SCREENSAVE,
    SC_MONITORPOWER,
    SC_SCREENSAVE + 1,
    SC_MONITORPOWER + 2,
    SC_CLOSE,
    SC_CLOSE + 3,
    0x10000,
    0x20001,
    0xFFFF0000,
    0x01E00280,
    0x8000000000000000,
};

} // namespace

std::uint8_t FuzzInput::byte() {
    return exhausted() ? 0 : data_[at_++];
}

std::uint64_t FuzzInput::raw(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint64_t{byte()} << (8 * i);
    }
    return value;
}

Operation FuzzInput::operation() {
    return static_cast<Operation>(byte() % static_cast<std::uint8_t>(Operation::count));
}

UINT FuzzInput::code() {
    const std::uint8_t choice = byte();
    if (choice < 0xF0) {
        return interestingCodes[choice % interestingCodes.size()];
    }
    return static_cast<UINT>(raw(4));
}

std::uint64_t FuzzInput::value() {
    const std::uint8_t choice = byte();
    if (choice < 0x80) {
        return choice; // every key code below 128, Escape among them
    }
    if (choice < 0xE0) {
        return interestingValues[choice % interestingValues.size()];
    }
    if (choice < 0xF0) {
        return raw(2); // a word: any key code, any size
    }
    return raw(8);
}

Message FuzzInput::message() {
    const UINT code = this->code();
    const WPARAM wParam = value();
    const auto lParam = static_cast<LPARAM>(value());
    return {code, wParam, lParam};
}

} // namespace tessarine::fuzzing
