// The message queue's rules, for every platform: posting, filtering and taking messages in
// Windows' order (posted messages, then WM_QUIT, then input; WM_QUIT under any filter).
// Supported: window and message-range filters, PM_REMOVE and PM_NOREMOVE, TranslateMessage (which
// translates nothing: no WM_CHAR). Each platform's PeekMessageA fills the queue from its own events
// through a pump.
#include "message_queue.h"

#include <algorithm>

namespace tessarine::common {
namespace {

bool inRange(UINT code, UINT first, UINT last) {
    return (first == 0 && last == 0) || (code >= first && code <= last);
}

bool takeFrom(std::deque<MSG>& queue, MSG& message, HWND filter, UINT first, UINT last,
              bool remove) {
    const HWND threadOnly = reinterpret_cast<HWND>(-1);
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const bool forWindow =
            filter == nullptr || it->hwnd == filter || (filter == threadOnly && !it->hwnd);
        if (forWindow && inRange(it->message, first, last)) {
            message = *it;
            if (remove) {
                queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

} // namespace

MessageQueue& threadQueue() {
    static MessageQueue queue;
    return queue;
}

void postMessage(const MSG& message) {
    threadQueue().posted.push_back(message);
}

void postInput(const MSG& message) {
    threadQueue().input.push_back(message);
}

void postQuit(int exitCode) {
    threadQueue().quitPending = true;
    threadQueue().quitCode = exitCode;
}

KeyMessage keyMessage(WPARAM virtualKey, bool down, bool repeat, bool alt) {
    const bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F1 + 9;
    LPARAM lParam = 1; // the repeat count
    lParam |= alt ? altContextBit : 0;
    lParam |= down ? (repeat ? previousStateBit : 0) : previousStateBit | transitionBit;
    const UINT code =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    return KeyMessage{code, lParam};
}

bool takeMessage(MSG& message, HWND filter, UINT first, UINT last, bool remove, DWORD (*now)()) {
    MessageQueue& queue = threadQueue();
    if (takeFrom(queue.posted, message, filter, first, last, remove)) {
        return true;
    }
    if (queue.quitPending) { // whatever the filters say, as on Windows

        message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, now(), {}};
        queue.quitPending = !remove;
        return true;
    }
    return takeFrom(queue.input, message, filter, first, last, remove);
}

BOOL peekMessage(MSG* message, HWND filter, UINT first, UINT last, UINT remove, void (*pump)(),
                 DWORD (*now)()) {
    if (message == nullptr) {
        return FALSE;
    }
    const bool removing = (remove & PM_REMOVE) != 0;
    if (takeMessage(*message, filter, first, last, removing, now)) {
        return TRUE;
    }
    if (pump != nullptr) {
        pump();
    }
    return takeMessage(*message, filter, first, last, removing, now) ? TRUE : FALSE;
}

void dropMessagesFor(HWND window) {
    const auto forWindow = [window](const MSG& message) { return message.hwnd == window; };
    std::erase_if(threadQueue().posted, forWindow);
    std::erase_if(threadQueue().input, forWindow);
}

BOOL translateMessage(const MSG* message) {
    if (message == nullptr) {
        return FALSE;
    }
    const UINT code = message->message;
    return code == WM_KEYDOWN || code == WM_KEYUP || code == WM_SYSKEYDOWN || code == WM_SYSKEYUP;
}

} // namespace tessarine::common
