// The double itself, where the tests of the shell rely on it: the failure script hits exactly the
// call asked for, posted messages reach the class's procedure, handles are checked as Windows
// checks them, and a loop that never ends is ended for it.
#include "app_fixture.h"

namespace tessarine::app_tests {
namespace {

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_KEYDOWN ? static_cast<LRESULT>(wParam) + 1
                                 : DefWindowProcA(window, message, wParam, lParam);
}

HWND createTestWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.lpszClassName = "Test";
    if (RegisterClassA(&windowClass) == 0)
        return nullptr;
    return CreateWindowExA(0, "Test", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST_F(AppTest, FailureScriptHitsTheNthCallOrEvery) {
    td::failCall("GetModuleHandleA", 2);
    td::failCall("ShowCursor", 0);
    td::failCall("ChangeDisplaySettingsA", 1, DISP_CHANGE_FAILED);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(td::cursorDisplayCount(), 0) << "a failed call has no effect";
    DEVMODEA mode{};
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(td::callCount("GetModuleHandleA"), 3) << "failed calls are logged too";
}

TEST_F(AppTest, PostedMessagesReachTheProcedureOfTheWindowsClass) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    td::postMessage(WM_KEYDOWN, 41);
    td::postThreadMessage(WM_KEYDOWN, 41);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(DispatchMessageA(&message), 42);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageA(&message), 0) << "a thread message has no procedure";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(AppTest, HandlesAreCheckedAsWindowsChecksThem) {
    HWND window = createTestWindow();
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDC(window), dc) << "one device context per window";
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
    EXPECT_TRUE(SetPixelFormat(dc, 3, nullptr));
    EXPECT_FALSE(SetPixelFormat(dc, 4, nullptr)) << "a pixel format is set once";
    HGLRC context = wglCreateContext(dc);
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(td::currentContext(), nullptr) << "deleting the current context releases it";
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_EQ(ReleaseDC(window, nullptr), 0);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

TEST_F(AppTest, AnEndlessLoopIsEndedByTheIdleLimit) {
    td::setIdleLimit(3);
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(td::idleLimitReached());
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, td::runawayExitCode);
    EXPECT_TRUE(td::idleLimitReached());
}

} // namespace
} // namespace tessarine::app_tests
