// The double's window classes, the module handle and the stock icon and cursor.
// Supported: the shipped class registry (common/window_classes.h), the stock IDI_ and IDC_
// resources as fixed handles. Missing: unregistering.
#include "double_state.h"

#include "common/window_classes.h"

namespace tessarine::testdouble {
namespace {

std::string classText(const WNDCLASSA& c) {
    return joined({"style=" + hex(c.style), c.lpfnWndProc ? "proc" : "null",
                   std::to_string(c.cbClsExtra), std::to_string(c.cbWndExtra), nameOf(c.hInstance),
                   nameOf(c.hIcon), nameOf(c.hCursor), nameOf(c.hbrBackground),
                   quoted(c.lpszMenuName), quoted(c.lpszClassName)});
}

} // namespace
} // namespace tessarine::testdouble

using namespace tessarine::testdouble;

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (enterCall("GetModuleHandleA", quoted(moduleName), 0))
        return nullptr;
    return moduleName == nullptr ? instanceHandle() : nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    if (enterCall("LoadIconA", joined({nameOf(instance), quoted(iconName)}), 0))
        return nullptr;
    return iconHandle();
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    if (enterCall("LoadCursorA", joined({nameOf(instance), quoted(cursorName)}), 0))
        return nullptr;
    return cursorHandle();
}

// The registry holds the logging procedure; the class's own is called from it.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (enterCall("RegisterClassA", windowClass ? classText(*windowClass) : "null", 0, windowClass,
                  sizeof *windowClass))
        return 0;
    if (windowClass == nullptr)
        return 0;
    WNDCLASSA logged = *windowClass;
    logged.lpfnWndProc = loggingProcedure;
    const ATOM atom = tessarine::common::registerClass(&logged);
    if (atom != 0)
        state().procedures.push_back(
            {tessarine::common::findClass(MAKEINTRESOURCEA(atom)), windowClass->lpfnWndProc});
    return atom;
}

} // extern "C"
