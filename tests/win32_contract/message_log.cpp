// The window every row works on, its logging procedure, and the comparison of what it saw with a
// row's expected sequence (printed whole when they differ, as Wine's message tests do).
#include "contract.h"
#include "outside.h"

#include <cstdio>

namespace tessarine::contract {
namespace {

Sequence log;
// Works both ways: a row writes the answers the procedure gives during creation, through
// creation(), and reads back what the procedure saw. It must be set before the window is made.
Creation created;
std::vector<HWND> windows; // every window a row made, for cleanUp
// Counts the dispatch calls in progress; the two variables after it describe the innermost one,
// and dispatch saves and restores them.
int dispatchDepth = 0;
UINT dispatched = 0;
bool dispatchSeen = false;
// Above zero while DefWindowProcA runs, which marks a message arriving meanwhile as sent from
// inside it.
int defDepth = 0;

// Chooses what reaches the log. A code left out here passes unseen, so a sequence that expects it
// could not match; adding one makes it show up in every row's log that receives it.
bool watched(UINT code) {
    switch (code) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SHOWWINDOW:
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCOMMAND:
        return true;
    default:
        return code >= firstPrivate && code < 0x8000;
    }
}

// Default processing is tested first, so a message it sends is never taken for the posted one,
// even with the same code. Otherwise only the first arrival of the dispatched code counts as
// posted: if WM_USER+2 is dispatched and its code arrives again before the dispatch ends, the
// second is logged as sent. The call changes dispatchSeen, so it must be made once for each
// message.
unsigned howItCame(UINT code) {
    if (defDepth > 0) {
        return sent | defwinproc;
    }
    if (dispatchDepth > 0 && code == dispatched && !dispatchSeen) {
        dispatchSeen = true;
        return posted;
    }
    return sent;
}

// A counter and not a flag: DefWindowProcA can send messages that come back through
// loggingProcedure and into here again, and the inner return must not end the outer mark.
LRESULT defaultProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    ++defDepth;
    const LRESULT result = DefWindowProcA(window, code, wParam, lParam);
    --defDepth;
    return result;
}

// Copies the structure, since lParam points to it only while the message is being handled. A null
// window name is kept as empty text.
void noteCreation(LPARAM lParam) {
    created.seen = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
    created.seenName = created.seen.lpszName != nullptr ? created.seen.lpszName : "";
}

LRESULT CALLBACK loggingProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    if (watched(code)) {
        // Logged before it is handled, so messages sent during the handling stand after it in the
        // log.
        log.push_back({code, howItCame(code), wParam, lParam});
    }
    if (code == WM_NCCREATE) {
        noteCreation(lParam);
        // The value -2 means the row set no answer, and the message goes on to default processing.
        // Any other value is returned as it is, and DefWindowProcA does not see the message; 0
        // refuses the window.
        if (created.ncCreateAnswer != -2) {
            return created.ncCreateAnswer;
        }
    }
    if (code == WM_CREATE) {
        // Returned without default processing; an answer of -1 makes the creation fail.
        return created.createAnswer;
    }
    if (code >= firstPrivate && code < 0x8000) {
        // For example, WM_USER+2 answers 102, the number dispatchAnswersTheProcedure expects.
        return static_cast<LRESULT>(code - firstPrivate + 100); // tells the result came back
    }
    return defaultProcedure(window, code, wParam, lParam);
}

// The code and the way it came must agree. Parameters are compared only where the expected flags
// ask for them, so a row can leave out values that differ between implementations.
bool matches(const Message& expected, const Message& actual) {
    // With anyDepth the defwinproc bit drops out of the mask, so the message matches whether or
    // not default processing sent it. The optional and anyDepth bits are never compared, as logged
    // messages do not carry them.
    const unsigned depth = (expected.flags & anyDepth) != 0 ? 0u : unsigned{defwinproc};
    const unsigned kinds = sent | posted | depth;
    return expected.code == actual.code && (expected.flags & kinds) == (actual.flags & kinds) &&
           ((expected.flags & wparam) == 0 || expected.wParam == actual.wParam) &&
           ((expected.flags & lparam) == 0 || expected.lParam == actual.lParam);
}

std::string line(const Message& message) {
    std::string text = describe(message.code);
    text += (message.flags & posted) != 0 ? " posted" : " sent";
    text += (message.flags & defwinproc) != 0 ? " defwinproc" : "";
    text += (message.flags & optional) != 0 ? " optional" : "";
    text += (message.flags & anyDepth) != 0 ? " (or defwinproc)" : "";
    return text + " " + hex(message.wParam) + " " + hex(static_cast<unsigned long>(message.lParam));
}

std::string whole(const Sequence& sequence) {
    std::string text;
    for (const Message& message : sequence) {
        text += "      " + line(message) + "\n";
    }
    return text.empty() ? "      (nothing)\n" : text;
}

} // namespace

Creation& creation() {
    return created;
}

Sequence& messageLog() {
    return log;
}

void clearLog() {
    log.clear();
}

// Registers once for the whole run; after a failure the atom is still 0, so the next call tries
// again. CS_OWNDC gives each window one device context for its life, which the rows on pixel
// formats and contexts draw with and do not release.
bool registerContractClass() {
    static ATOM atom = 0;
    if (atom == 0) {
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = loggingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className;
        atom = RegisterClassA(&windowClass);
    }
    return atom != 0;
}

HWND createWindow(DWORD style, DWORD exStyle, LPVOID param) {
    if (!registerContractClass()) {
        return nullptr;
    }
    const HWND window = CreateWindowExA(exStyle, className, "Contract", style, 50, 60, 400, 300,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), param);
    if (window != nullptr) {
        // Only windows that were really made are listed, so one refused during creation leaves
        // nothing for cleanUp.
        windows.push_back(window);
    }
    return window;
}

// Answers a window whose showing and focus messages have already been taken and dropped from the
// log, so the row sees only what it causes itself. Anything posted before this call is taken too;
// rows post afterwards.
HWND createActiveWindow() {
    const HWND window = createWindow();
    if (window == nullptr) {
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    // Five rounds of 40 ms give late answers about 200 ms to arrive, and draining in between lets
    // one answer lead to the next.
    for (int i = 0; i < 5; ++i) { // the window manager's answers, where there is one
        pause(40);
        drain();
    }
    clearLog();
    return window;
}

// Walks both sequences once, without going back. An optional entry takes a message whenever it
// matches, so an optional entry directly before a required one of the same kind would use up the
// only message. Answers empty text for a match, as a row's check does.
std::string compare(const Sequence& expected, const Sequence& actual) {
    std::size_t e = 0;
    std::size_t a = 0;
    while (e < expected.size()) {
        if (a < actual.size() && matches(expected[e], actual[a])) {
            ++e, ++a;
        } else if ((expected[e].flags & optional) != 0) {
            // Only the expected side moves on: for A, optional B, C against A, C, the C that did
            // not match B is tried again against C.
            ++e;
        } else {
            break;
        }
    }
    // Both sides must be used up, so an extra message at the end fails as a missing one does.
    if (e == expected.size() && a == actual.size()) {
        return "";
    }
    return "expected:\n" + whole(expected) + "    got:\n" + whole(actual);
}

// Rows dispatch through this and not through DispatchMessageA, or the log would show their posted
// messages as sent. The outer values are put back afterwards, so a dispatch made inside a window
// procedure does not disturb the one around it.
LRESULT dispatch(const MSG& message) {
    ++dispatchDepth;
    const UINT outer = dispatched;
    const bool outerSeen = dispatchSeen;
    dispatched = message.message;
    dispatchSeen = false;
    const LRESULT result = DispatchMessageA(&message);
    dispatched = outer;
    dispatchSeen = outerSeen;
    --dispatchDepth;
    return result;
}

std::vector<MSG> drain() {
    std::vector<MSG> taken;
    MSG message{};
    // The limit of 1000 ends the loop if handling a message keeps producing another. A WM_QUIT is
    // returned with the rest but not dispatched.
    for (int i = 0; i < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        taken.push_back(message);
        if (message.message != WM_QUIT) {
            TranslateMessage(&message);
            dispatch(message);
        }
    }
    return taken;
}

// The order matters: destroying windows sends messages to the log, and late events may follow, so
// the queue is drained and the log cleared only after that. The drain also removes a WM_QUIT that
// a row left behind. Resetting the creation answers last keeps one row's refusal from reaching the
// next row's window.
void cleanUp() {
    for (const HWND window : windows) {
        DestroyWindow(window);
    }
    windows.clear();
    pause(20);
    drain();
    clearLog();
    created = Creation{};
}

// The queue rows compare these names as text, so changing a spelling here breaks their expected
// orders. WM_QUIT is named for them, though watched does not list it.
std::string describe(UINT code) {
    switch (code) {
    case WM_NCCREATE:
        return "WM_NCCREATE";
    case WM_CREATE:
        return "WM_CREATE";
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_NCDESTROY:
        return "WM_NCDESTROY";
    case WM_MOVE:
        return "WM_MOVE";
    case WM_SIZE:
        return "WM_SIZE";
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_SETFOCUS:
        return "WM_SETFOCUS";
    case WM_KILLFOCUS:
        return "WM_KILLFOCUS";
    case WM_SHOWWINDOW:
        return "WM_SHOWWINDOW";
    case WM_CLOSE:
        return "WM_CLOSE";
    case WM_QUIT:
        return "WM_QUIT";
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    case WM_KEYUP:
        return "WM_KEYUP";
    case WM_SYSKEYDOWN:
        return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP:
        return "WM_SYSKEYUP";
    case WM_CHAR:
        return "WM_CHAR";
    case WM_SYSCOMMAND:
        return "WM_SYSCOMMAND";
    default:
        // Private codes are shown by their distance from firstPrivate, other unnamed codes in
        // hexadecimal.
        return code >= firstPrivate ? "WM_USER+" + std::to_string(code - firstPrivate) : hex(code);
    }
}

std::string hex(unsigned long long value) {
    // The longest 64-bit value needs 19 characters: 0x, sixteen digits and the ending null.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

} // namespace tessarine::contract
