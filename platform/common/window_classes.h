// The window class registry that every implementation of the Win32 subset shares, and its
// operations. Shared because registering and finding a class is the same on every platform:
// only what a window of the class becomes differs.
#pragma once

#include "win32.h"

#include <memory>
#include <string>
#include <vector>

namespace tessarine::common {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
};

struct ClassRegistry {
    std::vector<std::unique_ptr<WindowClass>> classes; // stable addresses: windows point in
    ATOM nextAtom = 0xC000; // where Windows numbers registered classes too
};

// The program's one registry.
ClassRegistry& classRegistry();

// RegisterClassA's work: the new class's atom, or 0 (no name, a name taken, all atoms taken). A
// class without a procedure registers, as on Windows; no window of it gets past WM_NCCREATE.
ATOM registerClass(ClassRegistry& registry, const WNDCLASSA* windowClass);
ATOM registerClass(const WNDCLASSA* windowClass); // in classRegistry()

// The registered class of that name (matched without regard to case) or atom; null when none.
const WindowClass* findClass(const ClassRegistry& registry, LPCSTR nameOrAtom);
const WindowClass* findClass(LPCSTR nameOrAtom); // in classRegistry()

// The module handle and the stock icon and cursor: distinct, non-null, read by nothing.
HMODULE moduleHandle(LPCSTR moduleName);
HICON stockIcon(HINSTANCE instance, LPCSTR iconName);
HCURSOR stockCursor(HINSTANCE instance, LPCSTR cursorName);

} // namespace tessarine::common
