// SDL's events as window messages: keys are posted with their virtual-key codes, window state is
// sent inside PeekMessageA (the queue's order and filters are the contract's rows). The windows
// stay hidden, so the X server adds no events of its own to the ones each test pushes.
#include "message_log.h"
#include "sdl_platform.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tessarine::platform_tests {
namespace {

Uint32 sdlWindowId(HWND window) {
    return SDL_GetWindowID(sdl::findWindow(window)->native);
}

void pushKey(HWND window, Uint32 type, SDL_Keycode key, Uint16 modifiers = 0, Uint8 repeat = 0) {
    SDL_Event event{};
    event.key.type = type;
    event.key.windowID = sdlWindowId(window);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void pushWindowEvent(HWND window, SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = sdlWindowId(window);
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

std::vector<LoggedMessage> drainQueue(HWND expectedWindow) {
    std::vector<LoggedMessage> taken;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(message.hwnd, message.message == WM_QUIT ? nullptr : expectedWindow);
        taken.push_back({message.message, message.wParam, message.lParam});
    }
    return taken;
}

constexpr LPARAM keyUpBits = LPARAM{0xC0000000};
constexpr LPARAM repeatBit = LPARAM{0x40000000};
constexpr LPARAM altBit = LPARAM{0x20000000};

TEST(MessageQueue, KeysArePostedWithVirtualKeyCodes) {
    const HWND window = createLoggedWindow("Keys");
    ASSERT_NE(window, nullptr);
    pushKey(window, SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(window, SDL_KEYDOWN, SDLK_ESCAPE, 0, 1);
    pushKey(window, SDL_KEYUP, SDLK_ESCAPE);
    pushKey(window, SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    pushKey(window, SDL_KEYDOWN, SDLK_F10);
    pushKey(window, SDL_KEYDOWN, SDLK_q, KMOD_RALT | KMOD_LCTRL); // AltGr is no system key
    pushKey(window, SDL_KEYDOWN, SDLK_MUTE);                      // no virtual key: dropped
    pushKey(window, SDL_KEYUP, SDLK_LSHIFT);
    EXPECT_EQ(compareMessages({{WM_KEYDOWN, VK_ESCAPE, 1},
                               {WM_KEYDOWN, VK_ESCAPE, repeatBit | 1},
                               {WM_KEYUP, VK_ESCAPE, keyUpBits | 1},
                               {WM_SYSKEYDOWN, VK_F1 + 3, altBit | 1},
                               {WM_SYSKEYDOWN, VK_F1 + 9, 1},
                               {WM_KEYDOWN, 'Q', 1},
                               {WM_KEYUP, VK_SHIFT, keyUpBits | 1}},
                              drainQueue(window)),
              "");
    EXPECT_EQ(compareLog({}), "") << "input is posted, not sent";

    pushKey(window, SDL_KEYDOWN, SDLK_SPACE);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(&message));
    DispatchMessageA(&message);
    EXPECT_EQ(compareLog({{WM_KEYDOWN, VK_SPACE, 1}}), "");
    DestroyWindow(window);
}

// Minimised state in the high word of WM_ACTIVATE, WM_SIZE with the client size (0 while
// minimised), each change reported once; the close button is WM_CLOSE.
TEST(MessageQueue, WindowStateIsSentInsidePeekMessage) {
    const HWND window = createLoggedWindow("States");
    ASSERT_NE(window, nullptr);
    pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED);
    pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT) << "the logging procedure answers WM_CLOSE with a quit";
    EXPECT_EQ(compareLog({{WM_SIZE, SIZE_MINIMIZED, 0},
                          {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
                          {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
                          {WM_SETFOCUS, 0, 0}, // DefWindowProcA's, for the activation
                          {WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)},
                          {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0},
                          {WM_KILLFOCUS, 0, 0},
                          {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600)},
                          {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480)},
                          {WM_CLOSE, 0, 0}}),
              "");
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

// SIGINT and SIGTERM, and SDL's own quit request, close every window as its close button does.
TEST(MessageQueue, QuitRequestsCloseTheWindow) {
    const HWND window = createLoggedWindow("Signals");
    ASSERT_NE(window, nullptr);
    for (const int signal : {SIGINT, SIGTERM, 0}) {
        if (signal != 0) {
            std::raise(signal);
        } else {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        MSG message{};
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << signal;
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(compareLog({{WM_CLOSE, 0, 0}}), "") << signal;
        messageLog().clear();
    }
    DestroyWindow(window);
}

// A storm: every activation is answered with the opposite one, as two full-screen windows under a
// window manager once traded the focus, and a SIGTERM comes in the middle of it. No call runs the
// storm to its end, and the call that took the signal's event closes the window and quits, rather
// than leave it for the next one.
constexpr int stormLength = 20000;
constexpr int signalAt = 100;
int stormEvents = 0;

LRESULT CALLBACK stormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE && ++stormEvents < stormLength) {
        pushWindowEvent(window, LOWORD(wParam) == WA_INACTIVE ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                              : SDL_WINDOWEVENT_FOCUS_LOST);
        if (stormEvents == signalAt) {
            std::raise(SIGTERM);
        }
    }
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(MessageQueue, AStormOfEventsLeavesTheLoopItsTurnAndItsSignals) {
    const WNDCLASSA windowClass{
        0,       stormProcedure, 0,       0,       GetModuleHandleA(nullptr),
        nullptr, nullptr,        nullptr, nullptr, "Storm"};
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    const HWND window = CreateWindowExA(0, "Storm", "Storm", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    stormEvents = 0;
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    MSG message{};
    int eventsBeforeCall = 0;
    bool quit = false;
    while (!quit && stormEvents < stormLength) {
        eventsBeforeCall = stormEvents;
        quit = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
        EXPECT_LT(stormEvents - eventsBeforeCall, stormLength / 10) << "events taken by one call";
    }
    ASSERT_TRUE(quit) << "the storm ran out before the signal was taken";
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_LT(eventsBeforeCall, signalAt) << "the signal waited for the next call";
    EXPECT_GE(stormEvents, signalAt);
    DestroyWindow(window);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(DefaultProcedure, ClosesOnCommandAndOnAltF4) {
    closeByDefault = true; // WM_CLOSE goes on to DefWindowProcA, which destroys the window
    struct Case {
        MSG message;
        std::vector<LoggedMessage> expected;
        bool destroys;
    };
    const std::vector<LoggedMessage> closing{
        {WM_CLOSE, 0, 0},
        {WM_DESTROY, 0, 0},
        {WM_NCDESTROY, 0, 0},
    };
    auto then = [&closing](std::vector<LoggedMessage> first) {
        first.insert(first.end(), closing.begin(), closing.end());
        return first;
    };
    const std::vector<Case> cases{
        {{nullptr, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}}, then({{WM_SYSCOMMAND, SC_CLOSE, 0}}), true},
        {{nullptr, WM_SYSCOMMAND, SC_CLOSE | 3, 0, 0, {}},
         then({{WM_SYSCOMMAND, SC_CLOSE | 3, 0}}),
         true},
        {{nullptr, WM_SYSKEYDOWN, VK_F1 + 3, altBit | 1, 0, {}},
         then({{WM_SYSKEYDOWN, VK_F1 + 3, altBit | 1}, {WM_SYSCOMMAND, SC_CLOSE, 0}}),
         true},
        {{nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0, 0, {}},
         {{WM_SYSCOMMAND, SC_SCREENSAVE, 0}},
         false},
        {{nullptr, WM_SYSKEYDOWN, VK_F1 + 3, 1, 0, {}}, {{WM_SYSKEYDOWN, VK_F1 + 3, 1}}, false},
    };
    for (Case c : cases) {
        c.message.hwnd = createLoggedWindow("Default");
        ASSERT_NE(c.message.hwnd, nullptr);
        DispatchMessageA(&c.message);
        MSG posted{}; // Alt+F4's SC_CLOSE is posted
        while (PeekMessageA(&posted, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&posted);
        }
        EXPECT_EQ(compareLog(c.expected), "")
            << describe({{c.message.message, c.message.wParam, c.message.lParam}});
        EXPECT_EQ(GetDC(c.message.hwnd) == nullptr, c.destroys);
        DestroyWindow(c.message.hwnd);
    }
    closeByDefault = false;
}

} // namespace
} // namespace tessarine::platform_tests
