// The test double's one record of everything it has been asked and told, and the helpers its
// concern files share: logging a call, consulting the failure script, naming handles.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/common_windows.h"
#include "win32_double.h"

namespace tessarine::testdouble {

struct Failure {
    std::string name;
    int nth; // 0 = every call
    std::optional<LONG_PTR> result;
};

struct Hook {
    std::string name;
    int nth;
    std::function<void()> action;
};

// The shipped window record (common/common_windows.h) with the double's device context.
struct WindowEntry : common::Window {
    HDC deviceContext = nullptr; // the class is CS_OWNDC: one private device context per window
};

// The procedure a class was registered with: the registry holds the double's logging one.
struct ClassProcedure {
    const common::WindowClass* windowClass;
    WNDPROC procedure;
};

struct DeviceContextEntry {
    HWND window;
    int pixelFormat; // 0 until SetPixelFormat
};

struct ContextEntry {
    HDC deviceContext;
    void* real; // the backend's context, or null
    bool deleted;
};

struct DoubleState {
    std::vector<Call> log;
    std::map<std::string, int, std::less<>> counts;
    std::vector<Failure> failures;
    std::vector<Hook> hooks;
    std::deque<int> boxAnswers;
    std::vector<HWND> windows; // hwnd n is windows[n - 1], live or not
    std::vector<ClassProcedure> procedures;
    std::vector<DeviceContextEntry> devices; // hdc n is devices[n - 1]
    std::vector<ContextEntry> contexts;      // hglrc n is contexts[n - 1]
    HGLRC current = nullptr;
    bool displayChanged = false;
    int cursorCount = 0;
    int emptyPeeks = 0;
    int idleLimit = 1000;
    bool idleLimitHit = false;
    int presents = 0;
    DWORD time = 0;
    LRESULT defWindowProcResult = 0;
    ContextBackend* backend = nullptr;
};

DoubleState& state();

// Logs the call, runs its hooks and answers whether the failure script fails it; on failure the
// optional holds the result to give (the scripted one, or `failure`).
std::optional<LONG_PTR> enterCall(const char* name, std::string arguments, LONG_PTR failure,
                                  const void* record = nullptr, std::size_t recordSize = 0);

// Delivers a message to a window's procedure, logging the delivery.
LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What the class registry holds for every class: logs each delivery, then calls the procedure
// the class was registered with.
LRESULT CALLBACK loggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handles: windows are the shipped records, named by the order they were made in; the rest are
// fixed values by kind (the high bits) and serial (the low 16, from 1), so the log can name them.
constexpr std::uintptr_t windowKind = 2;
constexpr std::uintptr_t deviceKind = 3;
constexpr std::uintptr_t contextKind = 4;
HDC deviceHandle(std::size_t index);
HGLRC contextHandle(std::size_t index);
WindowEntry* findWindow(HWND window); // null unless a live window
DeviceContextEntry* findDevice(HDC dc);
ContextEntry* findContext(HGLRC context); // null unless a live context
inline HINSTANCE instanceHandle() {
    return reinterpret_cast<HINSTANCE>(0x400000);
}
inline HICON iconHandle() {
    return reinterpret_cast<HICON>(0x10001);
}
inline HCURSOR cursorHandle() {
    return reinterpret_cast<HCURSOR>(0x10003);
}

// Argument text.
std::string nameOf(const void* handle);
std::string quoted(const char* text);
std::string hex(std::uintmax_t value);
std::string joined(std::initializer_list<std::string> parts);

} // namespace tessarine::testdouble
