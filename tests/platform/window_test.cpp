// Classes and windows on a real X server: what Windows sends while a window is created, shown
// and destroyed, and where the window manager puts a framed or a borderless window.
#include "message_log.h"
#include "screen_environment.h"
#include "x_client.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessarine::platform_tests {
namespace {

using e2e::Rectangle;

constexpr LPARAM size800x600 = MAKELPARAM(800, 600);

// A class without a procedure is the contract's row (tests/win32_contract/class_rows.cpp).
TEST(Classes, RegistrationNeedsAFreshName) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = loggingProcedure;
    windowClass.lpszClassName = "Fresh";
    const ATOM first = RegisterClassA(&windowClass);
    EXPECT_NE(first, 0);

    windowClass.lpszClassName = "FRESH"; // class names ignore case
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    windowClass.lpszClassName = "";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);

    EXPECT_EQ(CreateWindowExA(0, "Unknown", "x", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    const HWND byAtom = CreateWindowExA(0, MAKEINTRESOURCEA(first), "x", WS_POPUP, 0, 0, 8, 8,
                                        nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(byAtom, nullptr);
    DestroyWindow(byAtom);
}

// The messages of creating, showing and destroying are the contract's (tests/win32_contract/);
// here, what the X server sees of them.
TEST(Windows, AppearOnlyOnceShownAndGoWhenDestroyed) {
    registerLoggingClass("Lifecycle");
    const HWND window =
        CreateWindowExA(WS_EX_APPWINDOW, "Lifecycle", "Tessarine", WS_OVERLAPPEDWINDOW, 0, 0, 800,
                        600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    e2e::XClient client(ScreenEnvironment::display());
    EXPECT_EQ(client.findWindow("Tessarine"), 0u) << "created hidden";

    messageLog().clear();
    EXPECT_FALSE(ShowWindow(window, SW_SHOW)) << "it was hidden before";
    // No window manager frames it here, so the client area is the whole 800 by 600.
    EXPECT_EQ(compareLog({{WM_SHOWWINDOW, TRUE, 0},
                          {WM_ACTIVATE, WA_ACTIVE, 0},
                          {WM_SETFOCUS, 0, 0},
                          {WM_SIZE, SIZE_RESTORED, size800x600},
                          {WM_MOVE, 0, 0}}),
              "");
    const e2e::WindowId shown = client.waitForWindow("Tessarine", test_support::Milliseconds(2000));
    EXPECT_NE(shown, 0u);
    if (shown != 0) {
        EXPECT_EQ(client.classOf(shown), "Tessarine") << "the name a taskbar shows for it";
    }

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(client.waitUntilNoWindow("Tessarine", test_support::Milliseconds(2000)));
}

// A framed window keeps the outer rectangle asked for; its client area shrinks by the frame,
// and the last WM_SIZE says so. A WS_POPUP window has no frame at all.
TEST(Windows, OuterRectangleIsKeptUnderAWindowManager) {
    std::string whyNot;
    auto manager = e2e::WindowManager::start(ScreenEnvironment::folder(),
                                             ScreenEnvironment::display(), whyNot);
    ASSERT_NE(manager, nullptr) << whyNot;
    e2e::XClient client(ScreenEnvironment::display());
    struct Case {
        DWORD style;
        const char* title;
        bool framed;
    };
    for (const Case& c :
         {Case{WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, "Framed", true},
          Case{WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, "Borderless", false}}) {
        registerLoggingClass("Placed");
        const HWND window = CreateWindowExA(WS_EX_APPWINDOW, "Placed", c.title, c.style, 0, 0, 800,
                                            600, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        messageLog().clear();
        ShowWindow(window, SW_SHOW);
        const e2e::WindowId id = client.waitForWindow(c.title, test_support::Milliseconds(3000));
        ASSERT_NE(id, 0u) << client.describeWindows();
        const auto outer = client.outerGeometry(id);
        const auto inner = client.geometry(id);
        ASSERT_TRUE(outer && inner);
        EXPECT_EQ(*outer, (Rectangle{0, 0, 800, 600})) << c.title;
        EXPECT_EQ(inner->width < 800 && inner->height < 600, c.framed) << c.title;
        const LPARAM clientSize = MAKELPARAM(inner->width, inner->height);
        ASSERT_FALSE(messageLog().empty());
        const auto lastSize =
            std::find_if(messageLog().rbegin(), messageLog().rend(),
                         [](const LoggedMessage& m) { return m.code == WM_SIZE; });
        if (c.framed) {
            ASSERT_NE(lastSize, messageLog().rend()) << describe(messageLog());
            EXPECT_EQ(lastSize->lParam, clientSize) << describe(messageLog());
        }
        DestroyWindow(window);
    }
}

} // namespace
} // namespace tessarine::platform_tests
