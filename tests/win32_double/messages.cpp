// The double's message queue and window procedures: the queue is the shipped one
// (common/message_queue.h), so posted messages, WM_QUIT and scripted input come out in Windows'
// order; what is sent goes straight to the procedure of the window's class.
// Supported: the filters, PM_REMOVE and PM_NOREMOVE, DefWindowProcA's SC_CLOSE, SC_MINIMIZE and
// SC_RESTORE and its WM_CLOSE; a run-away loop is ended after the idle limit. Missing: character
// messages (TranslateMessage translates nothing), timers, WM_PAINT.
#include "double_state.h"

#include "common/message_queue.h"

namespace tessarine::testdouble {
namespace {

// The creation messages' lParam points at a record on the stack: named, not printed.
std::string messageText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool creation = message == WM_NCCREATE || message == WM_CREATE;
    return joined({nameOf(window), messageName(message), hex(wParam),
                   creation ? "createstruct" : hex(static_cast<std::uintptr_t>(lParam))});
}

std::string recordText(const MSG* message) {
    if (message == nullptr)
        return "null";
    return messageText(message->hwnd, message->message, message->wParam, message->lParam);
}

// Stands for the program's window in a scripted message until it is taken: the window may not
// exist yet when the script is written.
const HWND programWindowMark = reinterpret_cast<HWND>((windowKind << 16) + 0xFFFF);

DWORD noTime() {
    return 0;
}

MSG scripted(UINT message, WPARAM wParam, LPARAM lParam, bool toProgramWindow) {
    return MSG{toProgramWindow ? programWindowMark : nullptr, message, wParam, lParam, 0, {}};
}

// Takes the next message into `out`; when the queue has stayed empty too long, the double ends
// the run itself.
bool takeMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    DoubleState& s = state();
    if (!common::takeMessage(*out, filter, first, last, remove, noTime)) {
        if (++s.emptyPeeks < s.idleLimit)
            return false;
        s.idleLimitHit = true;
        common::postMessage(scripted(WM_QUIT, runawayExitCode, 0, false));
        common::takeMessage(*out, filter, first, last, remove, noTime);
    }
    if (out->hwnd == programWindowMark)
        out->hwnd = programWindow();
    out->time = ++s.time;
    return true;
}

} // namespace

LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return tessarine::common::sendMessage(window, message, wParam, lParam);
}

LRESULT CALLBACK loggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    enterCall("windowProcedure", messageText(window, message, wParam, lParam), 0);
    const WindowEntry* entry = findWindow(window);
    if (entry == nullptr)
        return 0;
    for (const ClassProcedure& registered : state().procedures)
        if (registered.windowClass == entry->windowClass && registered.procedure != nullptr)
            return registered.procedure(window, message, wParam, lParam);
    return 0;
}

void postMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    common::postMessage(scripted(message, wParam, lParam, true));
}

void postThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    common::postMessage(scripted(message, wParam, lParam, false));
}

void postInput(UINT message, WPARAM wParam, LPARAM lParam) {
    common::postInput(scripted(message, wParam, lParam, true));
}

LRESULT sendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = programWindow();
    return window == nullptr ? 0 : deliver(window, message, wParam, lParam);
}

std::size_t queuedMessages() {
    const common::MessageQueue& queue = common::threadQueue();
    return queue.posted.size() + queue.input.size() + (queue.quitPending ? 1 : 0);
}

void setIdleLimit(int emptyPeeks) {
    state().idleLimit = emptyPeeks;
}

bool idleLimitReached() {
    return state().idleLimitHit;
}

void setDefWindowProcResult(LRESULT result) {
    state().defWindowProcResult = result;
}

} // namespace tessarine::testdouble

using namespace tessarine::testdouble;

extern "C" {

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    const std::string arguments =
        joined({message ? "msg" : "null", nameOf(window), std::to_string(filterMin),
                std::to_string(filterMax), std::to_string(remove)});
    if (enterCall("PeekMessageA", arguments, FALSE) || message == nullptr)
        return FALSE;
    return takeMessage(message, window, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE
                                                                                         : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    if (enterCall("TranslateMessage", recordText(message), FALSE, message, sizeof *message))
        return FALSE;
    return tessarine::common::translateMessage(message);
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (enterCall("DispatchMessageA", recordText(message), 0, message, sizeof *message))
        return 0;
    return tessarine::common::dispatchMessage(message);
}

void WINAPI PostQuitMessage(int exitCode) {
    if (enterCall("PostQuitMessage", std::to_string(exitCode), 0))
        return;
    tessarine::common::postQuit(exitCode);
}

// The shipped defaults where there are any; the script's result for everything else.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (enterCall("DefWindowProcA", messageText(window, message, wParam, lParam), 0))
        return 0;
    const WPARAM command = wParam & 0xFFF0; // the low four bits are the system's own
    const bool shipped =
        message == WM_NCCREATE || message == WM_CLOSE || message == WM_ACTIVATE ||
        (message == WM_SYSKEYDOWN && wParam == VK_F1 + 3) ||
        (message == WM_SYSCOMMAND && (command == SC_CLOSE || command == SC_MINIMIZE ||
                                      command == SC_RESTORE || command == SC_MAXIMIZE));
    if (shipped && findWindow(window) != nullptr)
        return tessarine::common::defWindowProc(window, message, wParam, lParam);
    return state().defWindowProcResult;
}

} // extern "C"
