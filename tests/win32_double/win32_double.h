// Control of the scriptable test double of win32.h: the tests of app/ and the message fuzzer link
// it in place of the SDL layer (its files split by concern as platform/sdl/'s are). It records
// every call in one ordered log, fails any call on request, answers message boxes from a script,
// feeds scripted messages to PeekMessageA and can back its GL contexts with real ones, so that a
// test sees exactly what the program asked of the system, and in which order.
//
// Behaviour worth knowing (modelled on what Windows does, simplified):
// - Handles are small fixed values logged by name: "instance", "icon", "cursor", "hwnd1", "hdc1",
//   "hglrc1", "null". Every reset starts the numbering again, so logs are reproducible.
// - CreateWindowExA sends WM_CREATE, then WM_SIZE (client size) and WM_MOVE. ShowWindow(SW_SHOW)
//   on a hidden window sends WM_SHOWWINDOW, WM_ACTIVATE (WA_ACTIVE) and WM_SETFOCUS. DestroyWindow
//   sends WM_DESTROY and WM_NCDESTROY. Minimising (ShowWindow SW_MINIMIZE, or SC_MINIMIZE) sends
//   WM_ACTIVATE (WA_INACTIVE, minimised), WM_KILLFOCUS and WM_SIZE (SIZE_MINIMIZED, 0 by 0);
//   restoring (SW_RESTORE, SC_RESTORE) sends WM_SIZE with the client size, WM_ACTIVATE and
//   WM_SETFOCUS. DefWindowProcA turns SC_CLOSE into a sent WM_CLOSE and WM_CLOSE into
//   DestroyWindow; everything else gets the scripted result (0).
//   Each delivery to a window procedure is logged as a "windowProcedure" entry: a message, not a
//   call of the program's, so failing it changes nothing (hooks on it do run).
// - The windowed client area is the outer size less a 16 by 39 frame; a WS_POPUP window's client
//   area is its outer size.
// - An unscripted message box answers with its first button (IDOK, IDYES).
// - PostQuitMessage makes WM_QUIT pending, as on Windows. After the idle limit of empty
// PeekMessageA
//   calls (1000 by default) the double posts WM_QUIT with runawayExitCode itself, so a loop that
//   never ends fails its test instead of hanging it.
// - The handles it is given are checked as Windows would: GetDC of a destroyed window, a second
//   SetPixelFormat on one device context or a context made current on a foreign one all fail.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "win32.h"

namespace tessarine::testdouble {

// One entry of the log: the operation, its arguments as text and, when it was given a record
// (WNDCLASSA, DEVMODEA, PIXELFORMATDESCRIPTOR, MSG), that record's bytes as they were at the call.
struct Call {
    std::string name;
    std::string arguments;
    std::vector<std::uint8_t> record;

    std::string text() const { return name + "(" + arguments + ")"; }
};

// The record of a call as the type it was passed as.
template <typename Record> Record recordOf(const Call& call) {
    Record record{};
    if (call.record.size() == sizeof(Record))
        std::memcpy(&record, call.record.data(), sizeof record);
    return record;
}

// Forgets everything: the log, every script, classes, windows, contexts, the queue and the counts.
void reset();

// ---- The log ------------------------------------------------------------------------------------
const std::vector<Call>& calls();
std::vector<std::string> callTexts(); // each entry's text(), in order
std::string formatLog();              // the whole log, one numbered entry per line
int callCount(std::string_view name);

// ---- Scripts ------------------------------------------------------------------------------------
// Makes the nth call (1-based; 0 = every call) of `name` fail with the operation's failure value:
// a null handle, 0, FALSE, DISP_CHANGE_BADMODE for ChangeDisplaySettingsA, 0 for MessageBoxA (the
// box cannot be shown), an empty queue for PeekMessageA. A failed call is logged but has no
// effect.
void failCall(std::string_view name, int nth);
// The same with an explicit result, e.g. DISP_CHANGE_FAILED.
void failCall(std::string_view name, int nth, LONG_PTR result);

// The answers of the next message boxes, in order; after them the first button answers.
void answerMessageBoxes(std::initializer_list<int> answers);

// Runs `action` when the nth call (1-based; 0 = every call) of `name` has been logged, before the
// call takes effect. The action may call into the double, e.g. to post messages.
void onCall(std::string_view name, int nth, std::function<void()> action);

// The result DefWindowProcA gives for messages it has no behaviour of its own for.
void setDefWindowProcResult(LRESULT result);

// ---- The message queue --------------------------------------------------------------------------
// The queue is the shipped one: posted messages come out in order, then a PostQuitMessage's
// WM_QUIT, then input.
// Posts a message for the program's window, as PostMessageA does: the live window created last,
// looked up when the message is taken (no window then: a thread message).
void postMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts a message for the thread itself (hwnd null), such as WM_QUIT from elsewhere.
void postThreadMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Input for the program's window, as the user's keys arrive: after a pending WM_QUIT.
void postInput(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Sends a message straight to the program's window procedure, as the system does from inside
// its own calls; returns the procedure's result (0 when there is no window).
LRESULT sendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
std::size_t queuedMessages();

constexpr WPARAM runawayExitCode = 0xBAD;
void setIdleLimit(int emptyPeeks);
bool idleLimitReached();

// ---- Observed system state ----------------------------------------------------------------------
bool displayModeChanged(); // between a successful full-screen change and the restore
int cursorDisplayCount();  // ShowCursor's counter: 0 at start, -1 after one ShowCursor(FALSE)
HWND programWindow();      // the live window created last, or null
bool windowExists(HWND window);
HGLRC currentContext();
int presentCount(); // SwapBuffers calls that presented a current context's frame

// ---- Real GL behind the WGL calls ---------------------------------------------------------------
// Without a backend, contexts are bookkeeping only (GL calls then reach no context). With one,
// each wglCreateContext creates a real context, wglMakeCurrent binds it and SwapBuffers presents
// it.
class ContextBackend {
public:
    virtual ~ContextBackend() = default;
    virtual void* createContext() = 0;           // null when it cannot
    virtual bool makeCurrent(void* context) = 0; // null releases the current one
    virtual void destroyContext(void* context) = 0;
    virtual void present(void* /*context*/) {}
};
// The backend stays in use until reset() or the next call; the double does not own it.
void setContextBackend(ContextBackend* backend);

// Names used in the log, for building expected tables.
std::string messageName(UINT message);

} // namespace tessarine::testdouble
