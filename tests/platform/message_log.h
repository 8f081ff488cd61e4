// A window procedure that writes down every message it gets, and the comparison of that log with
// a table of the sequence expected, printed whole when they differ (as Wine's message tests do).
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace tessarine::platform_tests {

struct LoggedMessage {
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
    bool anyParameters = false; // for pointers, such as WM_CREATE's
};

std::vector<LoggedMessage>& messageLog();

// Logs, then acts as the program's own procedure does for closing (PostQuitMessage(0)) and hands
// everything else to DefWindowProcA. `failCreation` makes WM_CREATE answer -1.
LRESULT CALLBACK loggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern bool failCreation;
extern bool closeByDefault; // WM_CLOSE to DefWindowProcA (which destroys) instead

// Registers (once per name) a class with the logging procedure.
void registerLoggingClass(const char* name);

// A hidden 800x600 window of that class, created with the log emptied afterwards.
HWND createLoggedWindow(const char* className, DWORD style = WS_OVERLAPPEDWINDOW);

std::string describe(const std::vector<LoggedMessage>& messages);

// Empty when the messages match; otherwise both sequences in full.
std::string compareMessages(const std::vector<LoggedMessage>& expected,
                            const std::vector<LoggedMessage>& actual);
std::string compareLog(const std::vector<LoggedMessage>& expected); // with messageLog()

} // namespace tessarine::platform_tests
