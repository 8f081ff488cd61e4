// The thread's message queue that every implementation of the Win32 subset shares, and its
// operations. Shared because what PeekMessageA hands out, in which order and under which filter,
// is Windows' rule and not the platform's: only where the input comes from differs.
#pragma once

#include "win32.h"

#include <deque>

namespace tessarine::common {

// Bits of a key message's lParam, beside the repeat count in the low word.
constexpr LPARAM altContextBit = LPARAM{1} << 29;
constexpr LPARAM previousStateBit = LPARAM{1} << 30;
constexpr LPARAM transitionBit = LPARAM{1} << 31;

// Windows keeps posted messages and input apart, and a PostQuitMessage is only a flag: posted
// messages come out first (also those posted after the quit), then WM_QUIT, then input.
struct MessageQueue {
    std::deque<MSG> posted; // PostMessage's, in order
    std::deque<MSG> input;  // keys (and, on Windows, the mouse), in arrival order
    bool quitPending = false;
    int quitCode = 0;
};

// The program's one thread's queue.
MessageQueue& threadQueue();

void postMessage(const MSG& message);
void postInput(const MSG& message);
void postQuit(int exitCode);

// A key press or release as Windows posts it: Alt held (without Ctrl), Alt itself and F10 make
// system keys.
struct KeyMessage {
    UINT code;
    LPARAM lParam;
};
KeyMessage keyMessage(WPARAM virtualKey, bool down, bool repeat, bool alt);

// PeekMessageA's taking, from what is queued already: the first posted message within the
// filters, else a pending WM_QUIT whatever the filters (stamped with `now`, asked only then),
// else the first input message within the filters. False when none.
bool takeMessage(MSG& message, HWND filter, UINT first, UINT last, bool remove, DWORD (*now)());

// PeekMessageA's outline: what is queued, else what `pump` turns the platform's pending events
// into (it may send messages on the way), else nothing. `pump` may be null.
BOOL peekMessage(MSG* message, HWND filter, UINT first, UINT last, UINT remove, void (*pump)(),
                 DWORD (*now)());

// What a destroyed window had queued goes with it.
void dropMessagesFor(HWND window);

// TranslateMessage's answer: nonzero for the key messages, as on Windows. No character
// messages are made: the program reads key codes only.
BOOL translateMessage(const MSG* message);

} // namespace tessarine::common
