// Opening and closing the display window against the double: every row of the failure table of
// opening, in a window and in full screen; failed releases while closing; and the records passed.
#include <array>
#include <cstdlib>
#include <cstring>

#include "app_fixture.h"
// After win32.h, whose APIENTRY gl.h then keeps.
#include <GL/gl.h>

#include "window_procedure.h"

namespace tessarine::app_tests {
namespace {

// The open's prefix up to and including the first call named `name`, or the whole open.
std::vector<std::string> openUpTo(bool fullScreen, const std::string& name) {
    std::vector<std::string> calls = openCalls(fullScreen);
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].starts_with(name + "(")) {
            calls.resize(i + 1);
            break;
        }
    return calls;
}

struct OpenFailure {
    const char* failing;                // the call that fails, or "setupScene"
    std::vector<std::string> givenBack; // in order, before the box
    const char* text;
};

const OpenFailure openFailures[] = {
    {"CreateWindowExA", {}, "Window Creation Error."},
    {"GetDC", {"DestroyWindow(hwnd1)"}, "Can't Create A GL Device Context."},
    {"ChoosePixelFormat",
     {"ReleaseDC(hwnd1, hdc1)", "DestroyWindow(hwnd1)"},
     "Can't Find A Suitable PixelFormat."},
    {"SetPixelFormat",
     {"ReleaseDC(hwnd1, hdc1)", "DestroyWindow(hwnd1)"},
     "Can't Set The PixelFormat."},
    {"wglCreateContext",
     {"ReleaseDC(hwnd1, hdc1)", "DestroyWindow(hwnd1)"},
     "Can't Create A GL Rendering Context."},
    {"wglMakeCurrent", releaseCalls, "Can't Activate The GL Rendering Context."},
    {"setupScene", releaseCalls, "Initialization Failed."},
};

void* refuseMemory(std::size_t) {
    return nullptr;
}

struct DisplayState {
    bool changed;
    int cursor;
};

void PrintTo(const OpenFailure& row, std::ostream* out) {
    *out << row.failing;
}

class OpenFailureTest : public AppTest,
                        public ::testing::WithParamInterface<std::tuple<OpenFailure, bool>> {};

TEST_P(OpenFailureTest, GivesBackInReverseThenShowsOneError) {
    const auto& [row, fullScreen] = GetParam();
    displayWindow.fullScreenMode = fullScreen;
    const std::string failing = row.failing;
    if (failing == "setupScene")
        sceneRenderer.allocateImage = refuseMemory;
    else
        td::failCall(failing, 1);
    std::vector<DisplayState> atBoxes;
    td::onCall("MessageBoxA", 0, [&] {
        atBoxes.push_back({td::displayModeChanged(), td::cursorDisplayCount()});
    });

    EXPECT_FALSE(openDisplayWindow());

    std::vector<std::string> expected = openUpTo(fullScreen, failing);
    expected.insert(expected.end(), row.givenBack.begin(), row.givenBack.end());
    if (fullScreen)
        expected.insert(expected.end(), restoreCalls.begin(), restoreCalls.end());
    expected.push_back(errorBox(row.text));
    expectSequence(programCalls(), expected);

    ASSERT_EQ(atBoxes.size(), 1u) << "one ERROR box, and no other";
    EXPECT_FALSE(atBoxes[0].changed) << "the display mode is restored before the box";
    EXPECT_EQ(atBoxes[0].cursor, 0) << "the cursor is shown again before the box";
    EXPECT_FALSE(td::windowExists(td::programWindow()));
    EXPECT_EQ(td::currentContext(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, OpenFailureTest,
                         ::testing::Combine(::testing::ValuesIn(openFailures), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).failing) +
                                    (std::get<1>(info.param) ? "_FullScreen" : "_Windowed");
                         });

// Before the display-mode step nothing is acquired: the box, and no close.
TEST_F(AppTest, FailedRegistrationOnlyTellsWhy) {
    td::failCall("RegisterClassA", 1);
    EXPECT_FALSE(openDisplayWindow());
    std::vector<std::string> expected = openUpTo(true, "RegisterClassA");
    expected.push_back(errorBox("Failed To Register The Window Class."));
    expectSequence(programCalls(), expected);
    EXPECT_FALSE(td::displayModeChanged());
}

// ---- Closing ------------------------------------------------------------------------------------

struct CloseCase {
    const char* what;
    std::vector<std::pair<const char*, int>> failing; // name and nth call
    std::vector<std::string> calls;
};

const CloseCase closeCases[] = {
    {"nothing fails", {}, releaseCalls},
    {"unbinding",
     {{"wglMakeCurrent", 2}},
     {"wglMakeCurrent(null, null)", shutdownBox("Release Of DC And RC Failed."),
      "wglDeleteContext(hglrc1)", "ReleaseDC(hwnd1, hdc1)", "DestroyWindow(hwnd1)"}},
    {"deleting",
     {{"wglDeleteContext", 1}},
     {"wglMakeCurrent(null, null)", "wglDeleteContext(hglrc1)",
      shutdownBox("Release Rendering Context Failed."), "ReleaseDC(hwnd1, hdc1)",
      "DestroyWindow(hwnd1)"}},
    {"device context",
     {{"ReleaseDC", 1}},
     {"wglMakeCurrent(null, null)", "wglDeleteContext(hglrc1)", "ReleaseDC(hwnd1, hdc1)",
      shutdownBox("Release Device Context Failed."), "DestroyWindow(hwnd1)"}},
    {"window",
     {{"DestroyWindow", 1}},
     {"wglMakeCurrent(null, null)", "wglDeleteContext(hglrc1)", "ReleaseDC(hwnd1, hdc1)",
      "DestroyWindow(hwnd1)", shutdownBox("Could Not Release hWnd.")}},
    {"everything",
     {{"wglMakeCurrent", 2}, {"wglDeleteContext", 1}, {"ReleaseDC", 1}, {"DestroyWindow", 1}},
     {"wglMakeCurrent(null, null)", shutdownBox("Release Of DC And RC Failed."),
      "wglDeleteContext(hglrc1)", shutdownBox("Release Rendering Context Failed."),
      "ReleaseDC(hwnd1, hdc1)", shutdownBox("Release Device Context Failed."),
      "DestroyWindow(hwnd1)", shutdownBox("Could Not Release hWnd.")}},
};

void PrintTo(const CloseCase& row, std::ostream* out) {
    *out << row.what;
}

class CloseTest : public AppTest,
                  public ::testing::WithParamInterface<std::tuple<CloseCase, bool>> {};

TEST_P(CloseTest, EachFailedReleaseIsReportedAndTheRestStillRuns) {
    const auto& [row, fullScreen] = GetParam();
    displayWindow.fullScreenMode = fullScreen;
    ASSERT_TRUE(openDisplayWindow()) << td::formatLog();
    for (const auto& [name, nth] : row.failing)
        td::failCall(name, nth);
    const std::size_t mark = td::calls().size();

    closeDisplayWindow();

    std::vector<std::string> expected = row.calls;
    if (fullScreen)
        expected.insert(expected.end(), restoreCalls.begin(), restoreCalls.end());
    expectSequence(programCalls(mark), expected);
    EXPECT_FALSE(td::displayModeChanged());
    EXPECT_EQ(td::cursorDisplayCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Releases, CloseTest,
                         ::testing::Combine(::testing::ValuesIn(closeCases), ::testing::Bool()),
                         [](const auto& info) {
                             return caseName(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) ? "_FullScreen" : "_Windowed");
                         });

TEST_F(AppTest, ClosingAnEmptyRecord) {
    displayWindow.fullScreenMode = false;
    closeDisplayWindow();
    expectSequence(td::callTexts(), {});

    displayWindow.fullScreenMode = true;
    closeDisplayWindow();
    expectSequence(td::callTexts(), restoreCalls);
}

// ---- The records, byte for byte -----------------------------------------------------------------

template <std::size_t size>
std::array<std::uint8_t, size> bytesOf(const std::vector<std::uint8_t>& record) {
    std::array<std::uint8_t, size> bytes{};
    if (record.size() == size)
        std::memcpy(bytes.data(), record.data(), size);
    return bytes;
}

void putLittleEndian(std::uint8_t* at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

const td::Call& onlyCall(const char* name, int nth = 1) {
    for (const td::Call& call : td::calls())
        if (call.name == name && --nth == 0)
            return call;
    static const td::Call none{};
    ADD_FAILURE() << "no call " << name << "\n" << td::formatLog();
    return none;
}

TEST_F(AppTest, FullScreenOpenPassesTheRecordsByteForByte) {
    ASSERT_TRUE(openDisplayWindow()) << td::formatLog();

    const auto windowClass = td::recordOf<WNDCLASSA>(onlyCall("RegisterClassA"));
    EXPECT_EQ(windowClass.style, 0x23u);
    EXPECT_EQ(windowClass.lpfnWndProc, &windowProcedure);
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    EXPECT_EQ(windowClass.hInstance, GetModuleHandleA(nullptr)); // the module's, not WinMain's
    EXPECT_EQ(windowClass.hIcon, LoadIconA(nullptr, IDI_WINLOGO));
    EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
    EXPECT_STREQ(windowClass.lpszClassName, "OpenGL");

    std::array<std::uint8_t, 148> mode{};
    putLittleEndian(&mode[36], 148, 2);      // dmSize
    putLittleEndian(&mode[40], 0x1c0000, 4); // dmFields: bits per pixel, width, height
    putLittleEndian(&mode[104], 16, 4);      // dmBitsPerPel
    putLittleEndian(&mode[108], 800, 4);     // dmPelsWidth
    putLittleEndian(&mode[112], 600, 4);     // dmPelsHeight
    EXPECT_EQ(bytesOf<148>(onlyCall("ChangeDisplaySettingsA").record), mode);

    std::array<std::uint8_t, 40> format{};
    format[0] = 40;   // nSize
    format[2] = 1;    // nVersion
    format[4] = 0x25; // draw to window, support OpenGL, double buffer
    format[9] = 16;   // cColorBits
    format[23] = 16;  // cDepthBits; everything else, alpha, accumulation, stencil included, is 0
    EXPECT_EQ(bytesOf<40>(onlyCall("ChoosePixelFormat").record), format);
    EXPECT_EQ(bytesOf<40>(onlyCall("SetPixelFormat").record), format);
}

// The whole open in a window, with the messages the system sends on the way: as on Windows, the
// size and place come with the first showing, once the context is current, and activation
// reaches InputState.
TEST_F(AppTest, WindowedOpenWithItsMessages) {
    useRealContexts();
    displayWindow.fullScreenMode = false;
    ASSERT_TRUE(openDisplayWindow()) << td::formatLog();
    expectSequence(callsNamed({"windowProcedure", "wglMakeCurrent", "ShowWindow"}),
                   {"windowProcedure(hwnd1, WM_NCCREATE, 0x0, createstruct)",
                    "windowProcedure(hwnd1, WM_CREATE, 0x0, createstruct)",
                    "wglMakeCurrent(hdc1, hglrc1)", "ShowWindow(hwnd1, 5)",
                    "windowProcedure(hwnd1, WM_SHOWWINDOW, 0x1, 0x0)",
                    "windowProcedure(hwnd1, WM_ACTIVATE, 0x1, 0x0)",
                    "windowProcedure(hwnd1, WM_SIZE, 0x0, 0x2310310)", // 784 x 561
                    "windowProcedure(hwnd1, WM_MOVE, 0x0, 0x0)",
                    "windowProcedure(hwnd1, WM_SETFOCUS, 0x0, 0x0)"}); // SetFocus's
    expectSequence(programCalls(), openCalls(false));
    EXPECT_TRUE(inputState.windowActive);
    EXPECT_EQ(displayWindow.windowHandle, td::programWindow());
    EXPECT_EQ(td::currentContext(), displayWindow.renderingContext);
    EXPECT_EQ(td::cursorDisplayCount(), 0);
    EXPECT_FALSE(td::displayModeChanged());

    // The projection is for 800 by 600 although the client area is smaller, and the scene is set
    // up: the particles stand at their start layout.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    ParticleField scattered;
    scattered.scatterParticles();
    EXPECT_EQ(std::memcmp(&sceneRenderer.field.particles, &scattered.particles,
                          sizeof scattered.particles),
              0);
}

} // namespace
} // namespace tessarine::app_tests
