// The Win32 entry points whose whole work is common's rules, for the SDL and the browser layers.
// The test double builds on the same rules but has entry points of its own, which log each call
// first; a layer defines the rest (CreateWindowExA, PeekMessageA and the native calls) itself.
#include "common_windows.h"
#include "message_queue.h"

using namespace tessarine::common;

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    return moduleHandle(moduleName);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    return stockIcon(instance, iconName);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    return stockCursor(instance, cursorName);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    return registerClass(windowClass);
}

BOOL WINAPI DestroyWindow(HWND window) {
    return destroyWindow(window);
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    return showWindow(window, command);
}

HDC WINAPI GetDC(HWND window) {
    return deviceContextOf(window);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    return releaseDeviceContext(window, dc);
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    return translateMessage(message);
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    return dispatchMessage(message);
}

void WINAPI PostQuitMessage(int exitCode) {
    postQuit(exitCode);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return defWindowProc(window, message, wParam, lParam);
}

} // extern "C"
