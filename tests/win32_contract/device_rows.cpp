// Rows on what a window draws with and on, and what the user sees besides: pixel formats,
// rendering contexts, the display mode, message boxes and the cursor's counter.
#include "contract.h"
#include "outside.h"

namespace tessarine::contract {
namespace {

// Fields not set here stay zero from the value initialization. Callers hand the same descriptor to
// ChoosePixelFormat and to SetPixelFormat, so a change here reaches both rows that draw.
PIXELFORMATDESCRIPTOR request(DWORD flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                                            PFD_DOUBLEBUFFER) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = flags;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 16;
    format.cDepthBits = 16;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

// Each step needs the format the step before it found, so the first failure ends the row. The
// window is left to cleanUp, which runRow calls after every row.
std::string pixelFormatOnce() {
    const HWND window = createWindow(WS_POPUP, 0);
    const HDC dc = GetDC(window);
    const PIXELFORMATDESCRIPTOR wanted = request();
    const int format = ChoosePixelFormat(dc, &wanted);
    if (format <= 0) {
        return "ChoosePixelFormat answered no format";
    }
    if (SetPixelFormat(dc, format, &wanted) == FALSE) {
        return "SetPixelFormat refused the chosen format";
    }
    if (SetPixelFormat(dc, format, &wanted) == FALSE) {
        return "SetPixelFormat refused the window's own format a second time";
    }
    // Format indexes start at 1, so this picks a valid-looking index that differs from the one
    // set: 1 gives 2, and 7 gives 1.
    const int other = format == 1 ? 2 : 1;
    return SetPixelFormat(dc, other, &wanted) == FALSE
               ? ""
               : "SetPixelFormat changed a window's format once set";
}

// Without a context nothing further can be tried, so the first checks return at once; from then on
// failures are gathered in `wrong`, and the context is still released and deleted after one of
// them.
std::string contextLifetime() {
    const HWND window = createWindow(WS_POPUP, 0);
    const HDC dc = GetDC(window);
    // This has to come before SetPixelFormat: a window's format cannot be taken back once set, so
    // the refusal can only be seen on a fresh window.
    if (wglCreateContext(dc) != nullptr) {
        return "wglCreateContext made a context without a pixel format";
    }
    const PIXELFORMATDESCRIPTOR wanted = request();
    SetPixelFormat(dc, ChoosePixelFormat(dc, &wanted), &wanted);
    const HGLRC context = wglCreateContext(dc);
    if (context == nullptr) {
        return "wglCreateContext failed";
    }
    std::string wrong;
    if (wglMakeCurrent(dc, context) == FALSE) {
        wrong += "wglMakeCurrent failed\n";
    }
    if (SwapBuffers(dc) == FALSE) {
        wrong += "SwapBuffers failed\n";
    }
    // The context is released first, so that the deletion below is of a context that is no longer
    // current.
    if (wglMakeCurrent(nullptr, nullptr) == FALSE) {
        wrong += "releasing the current context failed\n";
    }
    if (wglDeleteContext(context) == FALSE) {
        wrong += "wglDeleteContext failed\n";
    }
    // Here success is the failure: the handle died with the first deletion, so the second must
    // answer FALSE.
    if (wglDeleteContext(context) != FALSE) {
        wrong += "a deleted context was deleted again\n";
    }
    return wrong;
}

// Asks for 12345 by 678 at 32 bits, then goes back to the desktop's mode. The restoring call runs
// even when the first was not refused, so a mode that was taken does not stay for later rows.
std::string displayModes() {
    std::string wrong;
    DEVMODEA impossible{};
    impossible.dmSize = sizeof impossible;
    // Only members named in dmFields count as requested, so all three that are filled in below
    // must be listed.
    impossible.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    impossible.dmPelsWidth = 12345;
    impossible.dmPelsHeight = 678;
    impossible.dmBitsPerPel = 32;
    const LONG refused = ChangeDisplaySettingsA(&impossible, CDS_FULLSCREEN);
    if (refused != DISP_CHANGE_BADMODE) {
        wrong += "a mode no screen has answered " + std::to_string(refused) + "\n";
    }
    // A null mode with no flags asks for the desktop's stored settings.
    const LONG restored = ChangeDisplaySettingsA(nullptr, 0);
    if (restored != DISP_CHANGE_SUCCESSFUL) {
        wrong += "restoring the desktop's mode answered " + std::to_string(restored) + "\n";
    }
    return wrong;
}

// Each answer is arranged before its MessageBoxA, since that call does not return until someone
// has answered the box.
std::string boxesAnswer() {
    answerNextBox("Contract question", IDNO);
    const int no =
        MessageBoxA(nullptr, "Answer No.", "Contract question", MB_YESNO | MB_ICONQUESTION);
    // Collected before the next box is arranged: the answering state is shared between boxes and
    // answerNextBox overwrites it. On X11 it also joins the thread, and assigning a new
    // std::thread over one still joinable would terminate the program.
    const bool noAnswered = answered();
    answerNextBox("Contract notice", IDOK);
    const int ok =
        MessageBoxA(nullptr, "Answer OK.", "Contract notice", MB_OK | MB_ICONINFORMATION);
    if (!noAnswered || !answered()) {
        return "a box did not show, or could not be answered";
    }
    return no == IDNO && ok == IDOK ? ""
                                    : "the boxes answered " + std::to_string(no) + " and " +
                                          std::to_string(ok) + ", not IDNO and IDOK";
}

// ShowCursor answers the new count, so hiding from 0 gives -1 and showing again gives 0. The pair
// leaves the counter as it was, which the row needs in order to hold on another run in the same
// process.
std::string cursorCounter() {
    const int hidden = ShowCursor(FALSE);
    const int shown = ShowCursor(TRUE);
    return hidden == -1 && shown == 0 ? ""
                                      : "ShowCursor counted " + std::to_string(hidden) + ", " +
                                            std::to_string(shown) + " from 0";
}

} // namespace

// The table is built on the first call and lives to the end of the program, so the reference stays
// valid. Empty braces mean the row must hold everywhere; an exception is matched by the text
// implementation() answers, and runRow then fails the row if it holds there after all.
const std::vector<Row>& deviceRows() {
    static const std::vector<Row> rows{
        {"a pixel format is chosen and set once per window", pixelFormatOnce, {}},
        {"a context needs a pixel format, is made current, swapped, released and deleted once",
         contextLifetime,
         {}},
        {"a mode no screen has is refused as DISP_CHANGE_BADMODE; restoring succeeds",
         displayModes,
         {{"double", "the double has no screen: it takes every mode its script does not refuse "
                     "(the app's tests script the refusals)"},
          {"web", "a browser cannot switch the display mode: a page draws any size scaled on the "
                  "full screen, which the browser grants only just after a user's gesture, so "
                  "ChangeDisplaySettingsA answers DISP_CHANGE_FAILED, as Windows does for a "
                  "refused mode"}}},
        {"MessageBoxA answers the button pressed", boxesAnswer, {}},
        {"ShowCursor keeps a counter from 0", cursorCounter, {}},
    };
    return rows;
}

} // namespace tessarine::contract
