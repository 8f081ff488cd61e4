// The Win32 contract: what win32.h's functions do, as rows of a table that run unchanged on
// Windows itself (under Wine), the SDL layer, the browser layer and the test double. A row uses
// only win32.h and the outside interface (outside.h); it answers what went wrong, or nothing.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace tessarine::contract {

// How a message reached the procedure, as Wine's own message tests note it.
enum MessageFlags : unsigned {
    sent = 1,       // called directly, by the system or SendMessage
    posted = 2,     // through DispatchMessageA, after the queue
    defwinproc = 4, // from inside DefWindowProcA
    optional = 8,   // may be missing
    wparam = 16,    // wParam is checked
    lparam = 32,    // lParam is checked
    // Sent directly or from inside DefWindowProcA: Windows sends it from DefWindowProcA's
    // WM_WINDOWPOSCHANGED, which the layers do not have.
    anyDepth = 64,
};

struct Message {
    UINT code;
    unsigned flags;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
using Sequence = std::vector<Message>;

// An implementation on which a row does not hold, and why. Naming one where the row holds is a
// failure too: an exception must stay true.
struct Exception {
    const char* implementation; // "windows", "sdl", "web" or "double"
    const char* reason;
};

struct Row {
    const char* name;
    std::string (*check)();
    std::vector<Exception> exceptions;
};

// The rows of each concern (class_rows.cpp, window_rows.cpp, queue_rows.cpp, device_rows.cpp).
const std::vector<Row>& classRows();
const std::vector<Row>& windowRows();
const std::vector<Row>& queueRows();
const std::vector<Row>& deviceRows();

// ---- The window every row works on (message_log.cpp) ----------------------------------------
constexpr const char* className = "ContractWindow";
constexpr UINT firstPrivate = 0x0400; // WM_USER: messages of the program's own

// What the procedure answers to creation, and what it saw in CREATESTRUCTA.
struct Creation {
    LRESULT ncCreateAnswer = -2; // -2: DefWindowProcA's
    LRESULT createAnswer = 0;
    CREATESTRUCTA seen{};
    std::string seenName;
};
Creation& creation();

// Registers the class once (CS_OWNDC, the logging procedure).
bool registerContractClass();
// A window of the class, WS_OVERLAPPEDWINDOW unless told, 400 by 300 at (50, 60).
HWND createWindow(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, LPVOID param = nullptr);
// A window shown, active and with the keyboard, its messages so far taken and forgotten.
HWND createActiveWindow();

// The messages the procedure saw, as far as the contract watches them.
Sequence& messageLog();
void clearLog();
// Empty when `actual` follows `expected`; otherwise both, whole.
std::string compare(const Sequence& expected, const Sequence& actual);

// DispatchMessageA and DefWindowProcA as the rows call them, so that the log can tell sent from
// posted and what came from inside DefWindowProcA.
LRESULT dispatch(const MSG& message);

// Takes every message waiting (pumping the platform), dispatching them; returns them in order.
std::vector<MSG> drain();
// Ends every window of the rows and empties the queue, so that the next row starts clean.
void cleanUp();

std::string describe(UINT code);
std::string hex(unsigned long long value);

} // namespace tessarine::contract
