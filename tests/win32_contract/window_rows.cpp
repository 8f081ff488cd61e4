// Rows on windows: what creating, showing, hiding and destroying send, in which order, and what
// the calls answer.
#include "contract.h"
#include "outside.h"

namespace tessarine::contract {
namespace {

// A hidden window learns its size and place only when it is first shown.
const Sequence creationMessages{{WM_NCCREATE, sent}, {WM_CREATE, sent}};

// Showing activates the window, and DefWindowProcA gives the active window the keyboard.
const Sequence showingAgain{{WM_SHOWWINDOW, sent | wparam, TRUE},
                            {WM_ACTIVATE, sent | wparam, WA_ACTIVE},
                            {WM_SETFOCUS, sent | defwinproc}};
const Sequence showingMessages{{WM_SHOWWINDOW, sent | wparam, TRUE},
                               {WM_ACTIVATE, sent | wparam, WA_ACTIVE},
                               {WM_SETFOCUS, sent | defwinproc},
                               {WM_SIZE, sent | wparam, SIZE_RESTORED},
                               {WM_MOVE, sent}};

Sequence joined(Sequence first, const Sequence& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string createHidden() {
    clearLog();
    const HWND window = createWindow();
    if (window == nullptr) {
        return "CreateWindowExA failed";
    }
    return compare(creationMessages, messageLog());
}

std::string createVisible() {
    clearLog();
    if (createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE) == nullptr) {
        return "CreateWindowExA failed";
    }
    return compare(joined(creationMessages, showingMessages), messageLog());
}

std::string createStructCarriesTheArguments() {
    int parameter = 0;
    if (createWindow(WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, &parameter) == nullptr) {
        return "CreateWindowExA failed";
    }
    const CREATESTRUCTA& seen = creation().seen;
    std::string wrong;
    if (seen.lpCreateParams != &parameter) {
        wrong += " lpCreateParams";
    }
    if ((seen.dwExStyle & WS_EX_APPWINDOW) == 0) {
        wrong += " dwExStyle (" + hex(seen.dwExStyle) + ")";
    }
    if (seen.x != 50 || seen.y != 60 || seen.cx != 400 || seen.cy != 300) {
        wrong += " the rectangle";
    }
    if (creation().seenName != "Contract") {
        wrong += " lpszName";
    }
    return wrong.empty() ? "" : "CREATESTRUCTA carried a wrong" + wrong;
}

std::string showAndHide() {
    const HWND window = createWindow();
    if (window == nullptr) {
        return "CreateWindowExA failed";
    }
    clearLog();
    if (ShowWindow(window, SW_SHOW) != FALSE) {
        return "ShowWindow on a hidden window answered nonzero";
    }
    std::string wrong = compare(showingMessages, messageLog());
    clearLog();
    if (ShowWindow(window, SW_SHOW) == FALSE) {
        return "ShowWindow on a shown window answered 0";
    }
    if (!messageLog().empty()) {
        wrong += "showing a shown window again sent:\n" + compare({}, messageLog());
    }
    clearLog();
    if (ShowWindow(window, SW_HIDE) == FALSE) {
        return "ShowWindow(SW_HIDE) on a shown window answered 0";
    }
    const Sequence hiding{{WM_SHOWWINDOW, sent | wparam, FALSE},
                          {WM_ACTIVATE, sent | wparam, WA_INACTIVE},
                          {WM_KILLFOCUS, sent}};
    wrong += compare(hiding, messageLog());
    clearLog();
    ShowWindow(window, SW_SHOW);
    return wrong + compare(showingAgain, messageLog());
}

std::string destroyActive() {
    const HWND window = createActiveWindow();
    if (window == nullptr) {
        return "no active window";
    }
    if (DestroyWindow(window) == FALSE) {
        return "DestroyWindow failed";
    }
    const Sequence destroying{{WM_ACTIVATE, sent | wparam, WA_INACTIVE},
                              {WM_KILLFOCUS, sent},
                              {WM_DESTROY, sent},
                              {WM_NCDESTROY, sent}};
    std::string wrong = compare(destroying, messageLog());
    if (DestroyWindow(window) != FALSE) {
        wrong += "a second DestroyWindow answered nonzero\n";
    }
    if (GetDC(window) != nullptr) {
        wrong += "GetDC of a destroyed window answered a device context\n";
    }
    if (ShowWindow(window, SW_SHOW) != FALSE) {
        wrong += "ShowWindow of a destroyed window answered nonzero\n";
    }
    return wrong;
}

std::string createRefused() {
    creation().createAnswer = -1;
    clearLog();
    if (createWindow() != nullptr) {
        return "CreateWindowExA made a window that WM_CREATE refused";
    }
    const Sequence refused{{WM_NCCREATE, sent}, {WM_CREATE, sent}, {WM_NCDESTROY, sent}};
    return compare(refused, messageLog());
}

std::string nonClientCreateRefused() {
    creation().ncCreateAnswer = FALSE;
    clearLog();
    if (createWindow() != nullptr) {
        return "CreateWindowExA made a window that WM_NCCREATE refused";
    }
    return compare({{WM_NCCREATE, sent}, {WM_NCDESTROY, sent}}, messageLog());
}

std::string refusedArguments() {
    std::string wrong;
    if (!registerContractClass()) {
        return "RegisterClassA failed";
    }
    if (CreateWindowExA(0, "NoSuchClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr) != nullptr) {
        wrong += "a window of an unregistered class was made\n";
    }
    if (CreateWindowExA(0, className, "", WS_CHILD, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                        nullptr) != nullptr) {
        wrong += "a child window without a parent was made\n";
    }
    if (DestroyWindow(nullptr) != FALSE || ShowWindow(nullptr, SW_SHOW) != FALSE) {
        wrong += "a null window was destroyed or shown\n";
    }
    return wrong;
}

std::string classNameIgnoresCase() {
    if (!registerContractClass()) {
        return "RegisterClassA failed";
    }
    const HWND window = CreateWindowExA(0, "contractwindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                        100, nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        return "the class was not found under its name in lower case";
    }
    DestroyWindow(window);
    return "";
}

// Once the first message is dispatched DefWindowProcA closes the window, and so destroys it.
std::string closesAfter(UINT code, WPARAM wParam, LPARAM lParam, const Sequence& leadIn) {
    const HWND window = createActiveWindow();
    if (window == nullptr) {
        return "no active window";
    }
    post(window, code, wParam, lParam);
    drain();
    pause(20);
    drain();
    const Sequence closing{{WM_CLOSE, sent | defwinproc},
                           {WM_ACTIVATE, sent | defwinproc | wparam, WA_INACTIVE},
                           {WM_KILLFOCUS, sent | defwinproc},
                           {WM_DESTROY, sent | defwinproc},
                           {WM_NCDESTROY, sent | defwinproc}};
    return compare(joined(leadIn, closing), messageLog());
}

std::string closeByDefault() {
    return closesAfter(WM_SYSCOMMAND, SC_CLOSE, 0, {{WM_SYSCOMMAND, posted | wparam, SC_CLOSE}});
}

// Alt+F4 reaches DefWindowProcA as a system key, which posts SC_CLOSE.
std::string altF4Closes() {
    const LPARAM altDown = (LPARAM{1} << 29) | 1;
    return closesAfter(
        WM_SYSKEYDOWN, VK_F1 + 3, altDown,
        {{WM_SYSKEYDOWN, posted | wparam, VK_F1 + 3}, {WM_SYSCOMMAND, posted | wparam, SC_CLOSE}});
}

std::string focusMoves() {
    const HWND window = createActiveWindow();
    if (window == nullptr) {
        return "no active window";
    }
    if (SetFocus(nullptr) != window) {
        return "SetFocus(NULL) did not answer the window that had the keyboard";
    }
    std::string wrong = compare({{WM_KILLFOCUS, sent | wparam, 0}}, messageLog());
    clearLog();
    if (SetFocus(window) != nullptr) {
        wrong += "SetFocus did not answer null when no window had the keyboard\n";
    }
    wrong += compare({{WM_SETFOCUS, sent | wparam, 0}}, messageLog());
    clearLog();
    if (SetFocus(window) != window || !messageLog().empty()) {
        wrong += "SetFocus of the window with the keyboard did something\n";
    }
    return wrong;
}

// Minimising may go through a window manager; its answer comes while the queue is pumped.
Sequence pumpedFor(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        pause(20);
        drain();
    }
    return messageLog();
}

std::string minimiseAndRestore() {
    const HWND window = createActiveWindow();
    if (window == nullptr) {
        return "no active window";
    }
    ShowWindow(window, SW_MINIMIZE);
    const Sequence minimising{{WM_KILLFOCUS, sent},
                              {WM_MOVE, sent | anyDepth | optional},
                              {WM_SIZE, sent | anyDepth | wparam | lparam, SIZE_MINIMIZED, 0},
                              {WM_ACTIVATE, sent | wparam, MAKEWPARAM(WA_INACTIVE, 1)}};
    std::string wrong = compare(minimising, pumpedFor(400));
    clearLog();
    ShowWindow(window, SW_RESTORE);
    // Wine's X11 driver activates once more when the window manager gives the focus back.
    const Sequence restoring{{WM_ACTIVATE, sent | wparam, WA_ACTIVE},
                             {WM_SETFOCUS, sent | defwinproc},
                             {WM_MOVE, sent | anyDepth | optional},
                             {WM_SIZE, sent | anyDepth | wparam, SIZE_RESTORED},
                             {WM_ACTIVATE, sent | wparam | optional, WA_ACTIVE}};
    return wrong + compare(restoring, pumpedFor(400));
}

std::string deviceContextIsTheWindowsOwn() {
    const HWND window = createWindow();
    if (window == nullptr) {
        return "CreateWindowExA failed";
    }
    const HDC dc = GetDC(window);
    if (dc == nullptr || GetDC(window) != dc) {
        return "a CS_OWNDC window did not keep one device context";
    }
    if (ReleaseDC(window, dc) != 1) {
        return "ReleaseDC of the window's own device context did not answer 1";
    }
    return "";
}

} // namespace

const std::vector<Row>& windowRows() {
    static const std::vector<Row> rows{
        {"CreateWindowExA sends WM_NCCREATE, WM_CREATE", createHidden, {}},
        {"WS_VISIBLE shows the new window after them", createVisible, {}},
        {"CREATESTRUCTA carries the arguments, the extended style too",
         createStructCarriesTheArguments,
         {}},
        {"ShowWindow shows, activates and focuses once (the first time with WM_SIZE, WM_MOVE), "
         "answers the visibility before; SW_HIDE deactivates",
         showAndHide,
         {}},
        {"DestroyWindow deactivates, then WM_DESTROY, WM_NCDESTROY; the handle is gone",
         destroyActive,
         {}},
        {"WM_CREATE answering -1 refuses the window: WM_NCDESTROY, no WM_DESTROY",
         createRefused,
         {}},
        {"WM_NCCREATE answering FALSE refuses the window", nonClientCreateRefused, {}},
        {"an unknown class, a child without a parent and null handles are refused",
         refusedArguments,
         {}},
        {"class names are found without regard to case", classNameIgnoresCase, {}},
        {"DefWindowProcA closes on SC_CLOSE and destroys on WM_CLOSE", closeByDefault, {}},
        {"DefWindowProcA posts SC_CLOSE for Alt+F4", altF4Closes, {}},
        {"SetFocus moves the keyboard: WM_KILLFOCUS, WM_SETFOCUS; it answers the window before",
         focusMoves,
         {}},
        {"SW_MINIMIZE takes the keyboard, reports SIZE_MINIMIZED, deactivates; SW_RESTORE "
         "activates, then reports the size",
         minimiseAndRestore,
         {{"web", "the browser's window is the user's: a page cannot minimise or restore itself "
                  "(a hidden page is reported as a minimised window instead)"}}},
        {"a CS_OWNDC window keeps its device context", deviceContextIsTheWindowsOwn, {}},
    };
    return rows;
}

} // namespace tessarine::contract
